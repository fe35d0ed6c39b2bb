/*
 * Draws an item-view cell's panel through the style in force and names the matching row colour,
 * both from the same style option.
 */
#include "app/Widgets/CellPanel.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

namespace quillmere::CellPanel {

const QStyle* styleOf(const QWidget* widget) { return widget ? widget->style() : QApplication::style(); }

void paint(QPainter* painter, const QStyleOptionViewItem& option) {
    // The flags are cleared on a copy, so the caller's option keeps its selection and focus state.
    QStyleOptionViewItem cell = option;
    cell.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    styleOf(option.widget)->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, option.widget);
}

QColor background(const QStyleOptionViewItem& option) {
    const bool alternate = option.features.testFlag(QStyleOptionViewItem::Alternate);
    return option.palette.color(QPalette::Active, alternate ? QPalette::AlternateBase : QPalette::Base);
}

}  // namespace quillmere::CellPanel
