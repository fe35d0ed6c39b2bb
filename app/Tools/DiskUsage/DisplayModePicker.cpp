#include "app/Tools/DiskUsage/DisplayModePicker.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

#include "app/SymbolIcon.h"

namespace quillmere {

namespace {

QToolButton* segment(const char* symbol, const QString& accessibleName, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(SymbolIcon::icon(symbol));
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setAccessibleName(accessibleName);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

}  // namespace

DisplayModePicker::DisplayModePicker(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("displayModePicker"));
    setAccessibleName(QStringLiteral("Affichage"));
    setToolTip(QStringLiteral("Basculer entre tableau et treemap"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    table_ = segment("tablecells", QStringLiteral("Tableau"), this);
    table_->setObjectName(QStringLiteral("tableSegment"));
    treemap_ = segment("rectangle.3.group", QStringLiteral("Treemap"), this);
    treemap_->setObjectName(QStringLiteral("treemapSegment"));
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    group_->addButton(table_);
    group_->addButton(treemap_);
    table_->setChecked(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(table_);
    layout->addWidget(treemap_);

    wire(table_, false);
    wire(treemap_, true);
}

// A segment turned on reports its choice, however it was turned on (a click, a key, a screen
// reader's toggle action); a click on the segment already on reports it again.
void DisplayModePicker::wire(QToolButton* segment, bool treemap) {
    connect(segment, &QToolButton::pressed, this, [this, segment] { wasOn_ = segment->isChecked(); });
    connect(segment, &QToolButton::toggled, this, [this, treemap](bool on) {
        if (on && !showingChoice_) emit chosen(treemap);
    });
    connect(segment, &QToolButton::clicked, this, [this, treemap] {
        if (wasOn_) emit chosen(treemap);
        wasOn_ = false;
    });
}

bool DisplayModePicker::isTreemap() const { return treemap_->isChecked(); }

void DisplayModePicker::setTreemap(bool treemap) {
    showingChoice_ = true;
    (treemap ? treemap_ : table_)->setChecked(true);
    showingChoice_ = false;
}

}  // namespace quillmere
