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

    connect(table_, &QToolButton::clicked, this, [this] { emit chosen(false); });
    connect(treemap_, &QToolButton::clicked, this, [this] { emit chosen(true); });
}

bool DisplayModePicker::isTreemap() const { return treemap_->isChecked(); }

void DisplayModePicker::setTreemap(bool treemap) { (treemap ? treemap_ : table_)->setChecked(true); }

}  // namespace quillmere
