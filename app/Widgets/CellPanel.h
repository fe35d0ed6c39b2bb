#pragma once

#include <QStyleOptionViewItem>

class QPainter;
class QStyle;
class QWidget;

namespace quillmere::CellPanel {

// The style a cell of `widget` paints with: the widget's own, or the application's without one.
const QStyle* styleOf(const QWidget* widget);

// The cell's background as the view's style draws it, without the selected or focused look:
// entry tables mark rows by their tick boxes, never by a highlight or focus frame.
void paint(QPainter* painter, const QStyleOptionViewItem& option);

// The colour that paint() gives the row: the base, or the alternate base on alternate rows.
QColor background(const QStyleOptionViewItem& option);

}  // namespace quillmere::CellPanel
