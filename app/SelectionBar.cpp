/*
 * Shows either a prompt with a link to select everything, or the selected count and size with a
 * link to clear, next to a trash button. The count alone decides between the two states. Every
 * change of selection, texts or palette goes through refresh(), which sets the whole row from the
 * stored values and ends by fitting the text to the width. Clicks only run the actions given to
 * the constructor; the bar does not change its own selection.
 */
#include "app/SelectionBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include <utility>

#include "app/Style/Colors.h"
#include "app/Style/SymbolIcon.h"
#include "app/Style/Typography.h"
#include "app/Widgets/ElidedLabel.h"
#include "app/Widgets/LinkButton.h"
#include "app/Widgets/ProminentButton.h"
#include "core/SizeFormatter.h"

namespace quillmere {

namespace {
constexpr int symbolSize = 16;
}

SelectionBar::SelectionBar(int64_t selectedCount, int64_t selectedSize, Action onSelectAll, Action onClear,
                           Action onDelete, QWidget* parent)
    : QWidget(parent) {
    const QFont callout = Typography::font(TextStyle::Callout);

    symbol_ = new QLabel(this);
    symbol_->setFixedSize(symbolSize, symbolSize);
    text_ = new ElidedLabel(QString(), this);

    selectAll_ = new LinkButton(texts_.selectAll, this);
    clear_ = new LinkButton(texts_.clear, this);
    for (LinkButton* link : {selectAll_, clear_}) link->setFont(callout);

    trash_ = new ProminentButton(QStringLiteral("trash"), QStringLiteral("Mettre à la corbeille"),
                                 Colors::named(NamedColor::Red, palette()), this);

    // Each action is moved into its handler, which then owns it. An empty one is allowed: the test
    // keeps the click from calling an empty std::function, which would throw.
    connect(selectAll_, &QAbstractButton::clicked, this, [action = std::move(onSelectAll)] {
        if (action) action();
    });
    connect(clear_, &QAbstractButton::clicked, this, [action = std::move(onClear)] {
        if (action) action();
    });
    connect(trash_, &QAbstractButton::clicked, this, [action = std::move(onDelete)] {
        if (action) action();
    });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(12);
    layout->addWidget(symbol_, 0, Qt::AlignVCenter);
    layout->addWidget(text_, 0, Qt::AlignVCenter);
    layout->addWidget(selectAll_, 0, Qt::AlignVCenter);
    layout->addWidget(clear_, 0, Qt::AlignVCenter);
    // Flush right in all the room left, so the row has one gap before it, not two around a
    // flexible space.
    layout->addWidget(trash_, 1, Qt::AlignVCenter | Qt::AlignRight);

    // Needs the finished layout, because fitting the text reads its margins and spacing.
    setSelection(selectedCount, selectedSize);
}

QString SelectionBar::countText(int64_t selectedCount, int64_t selectedSize) {
    QString text = QString::number(qlonglong(selectedCount)) + QStringLiteral(" sélectionné");
    // Only a count of 1 stays singular: "1 sélectionné", "3 sélectionnés".
    if (selectedCount != 1) text += QLatin1Char('s');
    return text + QStringLiteral(" · ") + QString::fromStdString(SizeFormatter::string(selectedSize));
}

void SelectionBar::setSelection(int64_t selectedCount, int64_t selectedSize) {
    count_ = selectedCount;
    size_ = selectedSize;
    refresh();
}

void SelectionBar::setTexts(Texts texts) {
    texts_ = std::move(texts);
    selectAll_->setText(texts_.selectAll);
    clear_->setText(texts_.clear);
    // Beyond the prompt, new link texts change the room left for the label, so the row is fitted
    // again.
    refresh();
}

void SelectionBar::setDeleteAllowed(bool allowed) {
    if (allowed == deleteAllowed_) return;
    deleteAllowed_ = allowed;
    // Permission alone is not enough: with nothing selected the button stays disabled until
    // refresh() sees a count.
    trash_->setEnabled(count_ >= 1 && deleteAllowed_);
}

QString SelectionBar::text() const { return text_->text(); }

void SelectionBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The room for the text depends on the width, so it is worked out again at each resize.
    fitText();
}

void SelectionBar::fitText() {
    // The text gives way (shortened, then gone) before the link is cut: it gets only the room the
    // symbol, the whole link and the trash button leave.
    const auto* box = static_cast<QHBoxLayout*>(layout());
    const QMargins margins = box->contentsMargins();
    // Only one link shows at a time, chosen by the same test as in refresh(), so the width
    // measured is that of the visible one.
    const LinkButton* link = count_ >= 1 ? clear_ : selectAll_;
    // Symbol, text, link and button leave three gaps. With a width of 500, margins of 16, spacing
    // of 12, a link of 80 and a button of 160, the text gets 500 - 32 - 16 - 80 - 160 - 36 = 176.
    const int room = width() - margins.left() - margins.right() - symbol_->width() -
                     link->sizeHint().width() - trash_->sizeHint().width() - 3 * box->spacing();
    const bool fits = room >= text_->minimumSizeHint().width();
    // A hidden text gets its limit lifted, so a room too small or below zero is never set as a
    // maximum width.
    text_->setMaximumWidth(fits ? room : QWIDGETSIZE_MAX);
    text_->setVisible(fits);
}

void SelectionBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) refresh();
}

void SelectionBar::refresh() {
    const bool ticked = count_ >= 1;
    const QColor secondary = Colors::secondary(palette());
    symbolName_ = ticked ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("checklist");
    symbol_->setPixmap(SymbolIcon::pixmap(
        symbolName_, symbolSize, ticked ? Colors::accent(palette()) : secondary, devicePixelRatioF()));
    // Starts again from the plain font each time, so clearing the selection also drops the medium
    // weight and the fixed-width digits.
    QFont font = Typography::font(TextStyle::Callout);
    if (ticked) {
        font = Typography::monospacedDigits(font);
        font.setWeight(QFont::Medium);
    }
    text_->setFont(font);
    text_->setText(ticked ? countText(count_, size_) : texts_.prompt);
    text_->setAccessibleName(text_->text());
    Typography::setTextColor(text_, ticked ? palette().color(QPalette::WindowText) : secondary);
    selectAll_->setVisible(!ticked);
    clear_->setVisible(ticked);
    trash_->setTint(Colors::named(NamedColor::Red, palette()));
    trash_->setEnabled(ticked && deleteAllowed_);
    // Runs last because the text's minimum width depends on the font and words just set.
    fitText();
}

}  // namespace quillmere
