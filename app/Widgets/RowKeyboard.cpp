/*
 * Two helpers that item views call from their key and paint handlers, to open the context menu and
 * to mark the current row.
 */
#include "app/Widgets/RowKeyboard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QPainter>

#include "app/Style/Colors.h"

namespace quillmere::RowKeyboard {

bool opensMenu(QAbstractItemView& view, const QKeyEvent& event) {
    if (event.key() != Qt::Key_F10 || event.modifiers() != Qt::ShiftModifier) return false;
    // The position is a null point, not the row's place; the Keyboard reason tells the handler so.
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos());
    QApplication::sendEvent(view.viewport(), &menu);
    return true;
}

void frameCurrentRow(QAbstractItemView& view, const QRect& row) {
    if (!view.hasFocus() || !view.currentIndex().isValid() || row.isEmpty()) return;
    QPainter painter(view.viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Colors::accent(view.palette()), 2));
    painter.setBrush(Qt::NoBrush);
    // A row 100 wide gets a frame from 1.5 to 98.5, so the pen of 2 stays inside it.
    painter.drawRoundedRect(QRectF(row.adjusted(1, 1, -2, -2)).adjusted(0.5, 0.5, 0.5, 0.5), 3, 3);
}

}  // namespace quillmere::RowKeyboard
