#pragma once

#include <QRect>

class QAbstractItemView;
class QKeyEvent;

// What the list views of the tools share for keyboard and screen-reader users (the entry tables
// and the duplicate list): their rows are never selected, so their own drawing shows no focus.
namespace quillmere::RowKeyboard {

// Shift+F10 opens the view's context menu as the menu key does (the desktop turns that key into a
// context menu event itself, the other keys are the view's to handle): true when `event` was it.
bool opensMenu(QAbstractItemView& view, const QKeyEvent& event);

// Frames the keyboard's current row, `row` in viewport coordinates, in the accent while the view
// has the focus; call at the end of the view's paintEvent.
void frameCurrentRow(QAbstractItemView& view, const QRect& row);

}  // namespace quillmere::RowKeyboard
