/*
 * Turns mouse, keyboard, focus and accessibility events on the rows into calls on the model and on
 * the actions. The model owns the rows, and ticks reach its setData either from the delegate,
 * which handles the box itself, or from selectionChanged. Since selectionCommand refuses every
 * selection the view would make, the current row moves freely without ticking anything. The frame
 * of that row is painted here over the finished rows, so changes of focus and of current row
 * repaint the viewport.
 */
#include "app/Tools/Duplicates/DuplicateGroupList.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <optional>
#include <utility>

#include "app/Tools/Duplicates/DuplicateGroupListModel.h"
#include "app/Tools/Duplicates/DuplicateRowDelegate.h"
#include "app/Widgets/RowKeyboard.h"

namespace quillmere {

DuplicateGroupList::DuplicateGroupList(SelectionSet& selection, EntryActions actions, QWidget* parent)
    : QListView(parent), model_(new DuplicateGroupListModel(selection, this)), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("duplicateGroups"));
    setAccessibleName(QStringLiteral("Groupes de doublons"));
    setModel(model_);
    setItemDelegate(new DuplicateRowDelegate(this));
    setUniformItemSizes(true);
    // Never selected by the user (selectionCommand); a screen reader's toggle action selects a copy,
    // which selectionChanged turns into a tick.
    setSelectionMode(QAbstractItemView::MultiSelection);
    // No text editor opens on a row. The tick boxes still work, because the view offers each event
    // to the delegate's editorEvent before it looks at the edit triggers.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setTextElideMode(Qt::ElideMiddle);
}

void DuplicateGroupList::setGroups(std::vector<DuplicateGroup> groups) {
    // Read before the model resets, which sends the view back to the top.
    const int scrolled = verticalScrollBar()->value();
    model_->setGroups(std::move(groups));
    // Laid out now rather than on the next event loop pass: the scroll bar clamps setValue to its
    // range, which must already be that of the new rows. A shorter list ends up at its own end.
    doItemsLayout();
    verticalScrollBar()->setValue(scrolled);
}

QRect DuplicateGroupList::checkboxRect(const QModelIndex& index) const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return DuplicateRowDelegate::checkboxRect(option, this);
}

void DuplicateGroupList::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    std::optional<Entry> copy;
    // Taken by value, since copyAt points into the model's groups and the base handler below emits
    // signals whose receivers may replace them.
    if (const Entry* found = model_->copyAt(index)) copy = *found;
    // The same margin of 4 pixels as in DuplicateRowDelegate::editorEvent, so a double click that
    // toggles the box does not also run the action. Change both together.
    const bool onBox = copy && checkboxRect(index).adjusted(-4, -4, 4, 4).contains(position);
    QListView::mouseDoubleClickEvent(event);
    // The tick box takes its own double clicks.
    if (copy && !onBox && event->button() == Qt::LeftButton) actions_.activate(*copy);
}

void DuplicateGroupList::contextMenuEvent(QContextMenuEvent* event) {
    // A menu asked for by key concerns the current row, wherever the pointer is, and opens under
    // that row's left edge.
    const QModelIndex index =
        event->reason() == QContextMenuEvent::Keyboard ? currentIndex() : indexAt(event->pos());
    const Entry* copy = model_->copyAt(index);
    if (!copy) return;
    const QPoint where = event->reason() == QContextMenuEvent::Keyboard
                             ? viewport()->mapToGlobal(visualRect(index).bottomLeft())
                             : event->globalPos();
    menu_ = actions_.popup(*copy, this, where);
}

void DuplicateGroupList::keyPressEvent(QKeyEvent* event) {
    if (RowKeyboard::opensMenu(*this, *event)) return;
    QListView::keyPressEvent(event);
}

void DuplicateGroupList::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    viewport()->update();  // the frame of the current row shows
    // Tab into the list lands on the first copy, so Space and the menu key have one to act on.
    if (currentIndex().isValid()) return;
    // Row 0 is a header, so this normally stops at row 1. An empty list keeps no current row.
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (model_->copyAt(model_->index(row)) != nullptr) {
            setCurrentIndex(model_->index(row));
            break;
        }
    }
}

void DuplicateGroupList::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    viewport()->update();  // the frame of the current row goes
}

void DuplicateGroupList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    viewport()->update();
}

// Drawn after the base class, so that the rows do not cover the frame.
void DuplicateGroupList::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    RowKeyboard::frameCurrentRow(*this, visualRect(currentIndex()));
}

// Clicks, arrow keys and setCurrentIndex all ask here what to select; with NoUpdate they only move
// the current row.
QItemSelectionModel::SelectionFlags DuplicateGroupList::selectionCommand(const QModelIndex&,
                                                                         const QEvent*) const {
    return QItemSelectionModel::NoUpdate;
}

// The clearSelection at the end calls this again with nothing newly selected, and the test for an
// empty selection stops that second pass.
void DuplicateGroupList::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QListView::selectionChanged(selected, deselected);
    if (selected.isEmpty()) return;
    const QModelIndexList toggled = selected.indexes();
    for (const QModelIndex& index : toggled) {
        const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        model_->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    // Nothing stays selected: the next toggle selects again (and so ticks, or unticks).
    selectionModel()->clearSelection();
}

}  // namespace quillmere
