#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStyleOptionMenuItem>

#include "app/Style/SymbolIcon.h"
#include "app/Tools/BuildCaches/ToggleMenuStyle.h"
#include "tests/app/support/AppTestEnvironment.h"

namespace quillmere {
namespace {

QStyleOptionMenuItem toggle(bool checked) {
    QStyleOptionMenuItem item;
    item.rect = QRect(0, 0, 200, 24);
    item.palette = testing::lightPalette();
    item.state = QStyle::State_Enabled;
    item.menuItemType = QStyleOptionMenuItem::Normal;
    item.checkType = QStyleOptionMenuItem::NonExclusive;
    item.checked = checked;
    item.icon = SymbolIcon::icon("hammer");
    item.maxIconWidth = 16;
    item.text = QStringLiteral("Rust");
    return item;
}

QImage drawn(const QStyle& style, const QStyleOptionMenuItem& item, QRect area) {
    QImage image(item.rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    style.drawControl(QStyle::CE_MenuItem, &item, &painter);
    painter.end();
    return image.copy(area);
}

// A ticked toggle shows a check in the check's column, its symbol after it, and asks for the
// room of both; an unticked one leaves the column without a check.
TEST(ToggleMenuStyle, ATickedToggleShowsACheckBesideItsSymbol) {
    ToggleMenuStyle style;
    const QRect checkColumn(0, 0, 22, 24);
    // The very check the widget style gives a toggle without a symbol.
    QStyleOptionMenuItem plainToggle = toggle(true);
    plainToggle.icon = QIcon();
    plainToggle.text.clear();
    EXPECT_EQ(drawn(style, toggle(true), checkColumn), drawn(*style.baseStyle(), plainToggle, checkColumn));
    EXPECT_NE(drawn(style, toggle(true), checkColumn), drawn(style, toggle(false), checkColumn));
    // The symbol is drawn after the column, ticked or not.
    const QRect symbolArea(24, 0, 30, 24);
    QImage blank(symbolArea.size(), QImage::Format_ARGB32);
    blank.fill(Qt::white);
    EXPECT_NE(drawn(style, toggle(false), symbolArea), blank);

    QStyleOptionMenuItem item = toggle(true);
    const QSize plain =
        style.baseStyle()->sizeFromContents(QStyle::CT_MenuItem, &item, QSize(60, 20), nullptr);
    const QSize widened = style.sizeFromContents(QStyle::CT_MenuItem, &item, QSize(60, 20), nullptr);
    EXPECT_GT(widened.width(), plain.width());
}

}  // namespace
}  // namespace quillmere
