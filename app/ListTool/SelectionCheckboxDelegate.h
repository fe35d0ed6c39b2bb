#pragma once

#include <QStyledItemDelegate>

namespace quillmere {

// The tick box of a table's checkable column: a box centred in the cell, on the model's
// CheckStateRole. A click anywhere in the cell flips that one row (the model changes the view's
// SelectionSet); a double click flips nothing more and reaches no other action.
class SelectionCheckboxDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where the box is drawn in a cell.
    static QRect indicatorRect(const QStyleOptionViewItem& option, const QWidget* widget);

    // For rows that draw a box among other things: the box at `box`, on or off.
    static void paintIndicator(QPainter* painter, const QStyleOptionViewItem& option, const QRect& box,
                               bool ticked);
    // Flips the row's CheckStateRole on a left click released inside `area` (or Space), and takes
    // the presses and double clicks inside it; false for any other event.
    static bool toggle(QEvent* event, QAbstractItemModel* model, const QModelIndex& index, const QRect& area);
};

}  // namespace quillmere
