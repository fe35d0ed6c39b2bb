/*
 * Builds both forms of the progress row once, stacked in one layout, and shows one at a time.
 * setProgress() is the single switch: it fills the form about to show and hides the other, which
 * keeps its last figures. The constructor ends by calling it for a discovery with nothing found,
 * so the row has a text and exactly one form chosen before a search reports.
 */
#include "app/Tools/FolderSearch/FolderSearchProgress.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/ScanProgressBar.h"
#include "app/Style/Colors.h"
#include "app/Style/Typography.h"
#include "app/Widgets/Spinner.h"

namespace quillmere {

namespace {

// The same margins as the sizing form (ScanProgressBar), so the row keeps its text in place
// when it changes form.
constexpr int sideMargin = 16;
constexpr int verticalMargin = 6;
constexpr int spacing = 8;

}  // namespace

FolderSearchProgress::FolderSearchProgress(QString foundNoun, QWidget* parent)
    : QWidget(parent), foundNoun_(std::move(foundNoun)) {
    discovery_ = new QWidget(this);
    spinner_ = new Spinner(Spinner::Size::small, discovery_);
    found_ = Typography::label(QString(), TextStyle::Caption, discovery_);
    auto* row = new QHBoxLayout(discovery_);
    row->setContentsMargins(sideMargin, verticalMargin, sideMargin, verticalMargin);
    row->setSpacing(spacing);
    row->addWidget(spinner_, 0, Qt::AlignVCenter);
    row->addWidget(found_, 0, Qt::AlignVCenter);
    row->addStretch(1);

    sizing_ = new ScanProgressBar(0, 0, 0, this);
    sizing_->setCaption(sizingCaption());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(discovery_);
    layout->addWidget(sizing_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Progression de la recherche"));

    applyColors();
    setProgress(true, 0, 0, 0);
}

void FolderSearchProgress::setProgress(bool isDiscovering, int64_t found, int64_t sized, double fraction) {
    isDiscovering_ = isDiscovering;
    if (isDiscovering) {
        found_->setText(discoveryText(foundNoun_, found));
    } else {
        // The bar takes the measured count before the total, the reverse of this method's order:
        // found 12 and sized 3 go in as 3, 12.
        sizing_->setProgress(fraction, sized, found);
    }
    discovery_->setVisible(isDiscovering);
    sizing_->setVisible(!isDiscovering);
}

QString FolderSearchProgress::discoveryText(const QString& foundNoun, int64_t found) {
    // The two-argument arg() replaces both places in one pass, so a noun holding a percent sign
    // and a digit is not itself filled in.
    return QStringLiteral("Recherche… %1 %2 trouvés").arg(QString::number(found), foundNoun);
}

QString FolderSearchProgress::discoveryText() const { return found_->text(); }

void FolderSearchProgress::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The label's colour is computed from the palette, so it must be worked out again when the
    // palette changes.
    if (event->type() == QEvent::PaletteChange) applyColors();
}

void FolderSearchProgress::applyColors() { Typography::setTextColor(found_, Colors::secondary(palette())); }

}  // namespace quillmere
