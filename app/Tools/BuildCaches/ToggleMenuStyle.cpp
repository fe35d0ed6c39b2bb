/*
 * Draws menu rows that have both a tick and a symbol in two passes: the underlying style paints
 * the background and check mark, then this class paints the symbol and label to their right.
 * sizeFromContents() widens exactly the rows that drawControl() handles, because both ask
 * isSymbolToggle(). Other controls and rows pass through unchanged.
 */
#include "app/Tools/BuildCaches/ToggleMenuStyle.h"

#include <QPainter>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace quillmere {

namespace {

bool isSymbolToggle(const QStyleOption* option) {
    // The cast gives null for a null option or one of another type, so the callers need no check
    // of their own.
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    return item != nullptr && item->menuItemType == QStyleOptionMenuItem::Normal &&
           item->checkType == QStyleOptionMenuItem::NonExclusive && !item->icon.isNull();
}

int symbolSize(const QStyle* style, const QStyleOption* option, const QWidget* widget) {
    return style->pixelMetric(QStyle::PM_SmallIconSize, option, widget);
}

}  // namespace

ToggleMenuStyle::ToggleMenuStyle() : QProxyStyle(nullptr) {}

void ToggleMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
    if (element != CE_MenuItem || !isSymbolToggle(option)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // isSymbolToggle() has already checked the type, which makes the plain cast valid.
    const auto* item = static_cast<const QStyleOptionMenuItem*>(option);
    // The underlying style draws the row (its highlight) and the check mark, with no symbol and no
    // label; the symbol and the label follow the check's column.
    QStyleOptionMenuItem bare = *item;
    bare.icon = QIcon();
    bare.text.clear();
    QProxyStyle::drawControl(element, &bare, painter, widget);

    const int size = symbolSize(this, option, widget);
    // A row 30 high with maxIconWidth 16 gives max(23, 16, 21) = 23, so the symbol starts 23 + 6 =
    // 29 from the row's left edge.
    const int checkColumn = std::max({item->rect.height() * 79 / 100, item->maxIconWidth, 21});
    const QRect row = item->rect;
    const int symbolLeft = row.left() + checkColumn + gap;
    const bool enabled = item->state & State_Enabled;
    const bool selected = item->state & State_Selected;
    const QIcon::Mode mode = !enabled ? QIcon::Disabled : selected ? QIcon::Active : QIcon::Normal;
    const QIcon::State state = item->checked ? QIcon::On : QIcon::Off;
    const QRect symbol(symbolLeft, row.top() + (row.height() - size) / 2, size, size);
    // Positions are worked out from left to right; visualRect() mirrors them for a right-to-left
    // menu.
    item->icon.paint(painter, visualRect(item->direction, row, symbol), Qt::AlignCenter, mode, state);

    QRect label = row;
    // QRect::right() is the last column inside the rectangle, hence the + 1: a 16-wide symbol at
    // 29 ends at 44 and the label starts at 51.
    label.setLeft(symbol.right() + 1 + gap);
    label = visualRect(item->direction, row, label);
    const QPalette::ColorRole role = selected ? QPalette::HighlightedText : QPalette::Text;
    QString text = item->text;
    // A tab separates the label from the shortcut text, and only the part before it is drawn.
    text = text.left(text.indexOf(QLatin1Char('\t')) < 0 ? text.size() : text.indexOf(QLatin1Char('\t')));
    drawItemText(painter, label,
                 Qt::AlignVCenter | Qt::AlignLeading | Qt::TextShowMnemonic | Qt::TextSingleLine,
                 item->palette, enabled, text, role);
}

QSize ToggleMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                        const QWidget* widget) const {
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    // The symbol takes its own place after the check instead of sharing the check's column.
    if (type == CT_MenuItem && isSymbolToggle(option))
        result.rwidth() += symbolSize(this, option, widget) + gap;
    return result;
}

}  // namespace quillmere
