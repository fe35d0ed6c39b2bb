/*
 * Binds a table model, a sort order and a set of row actions into one view. Header clicks go to
 * the sort order, whose changed signal brings the arrow back in line; double clicks and context
 * menus hand a row's entry to the actions, from columns that take them. The selection serves only
 * as a channel for toggles: selectionCommand keeps mouse and keyboard from selecting, and
 * selectionChanged turns a selected tick box cell into a tick, then empties the selection.
 */
#include "app/EntryTable.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

#include "app/ListTool/EntryLabelDelegate.h"
#include "app/ListTool/EntrySortOrder.h"
#include "app/ListTool/SelectionCheckboxDelegate.h"
#include "app/ListTool/SelectionSet.h"
#include "app/ListTool/SizeBarDelegate.h"
#include "app/Widgets/RowKeyboard.h"

namespace quillmere {

// Builds the three columns through the general constructor and adds the deletion afterwards, which
// is early enough because the menu is made from actions_ each time it opens.
EntryTable::EntryTable(EntrySortOrder& sortOrder, const QString& firstColumnTitle,
                       bool showsChevronForDirectories, SelectionSet& selection, Action onActivate,
                       Action onDelete, QWidget* parent)
    : EntryTable({EntryColumn::checkbox(), EntryColumn::name(firstColumnTitle, showsChevronForDirectories),
                  EntryColumn::size()},
                 selection, sortOrder, EntryActions::entering(std::move(onActivate)), parent) {
    actions_.onDelete = std::move(onDelete);
}

EntryTable::EntryTable(std::vector<EntryColumn> columns, SelectionSet& selection, EntrySortOrder& sortOrder,
                       EntryActions actions, QWidget* parent)
    : QTableView(parent), sortOrder_(&sortOrder), actions_(std::move(actions)) {
    model_ = new EntryTableModel(std::move(columns), selection, sortOrder, this);
    setModel(model_);

    // Rows are never selected by the user (selectionCommand); a screen reader's toggle action
    // selects a tick box's cell, which selectionChanged turns into a tick.
    setSelectionMode(QAbstractItemView::MultiSelection);
    // Cells rather than whole rows, so that selectionChanged can tell a tick box from the other
    // cells.
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    // One height for every row: nothing is measured per row, whatever the length of the list.
    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(uniformRowHeight);
    rows->setDefaultSectionSize(uniformRowHeight);

    QHeaderView* header = horizontalHeader();
    // Without clickable sections the header would emit no sectionClicked, and sorting depends on
    // it.
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // This floor holds for all columns alike, so it stays at 1 for the narrow ones;
    // keepMinimumWidth enforces each column's own.
    header->setMinimumSectionSize(1);

    for (int column = 0; column < model_->columnCount(); ++column) {
        switch (model_->column(column).cell) {
            case EntryColumn::Cell::checkbox:
                // A view does not own the delegates it is given; the parent passed here frees
                // them.
                setItemDelegateForColumn(column, new SelectionCheckboxDelegate(this));
                break;
            case EntryColumn::Cell::label:
                setItemDelegateForColumn(column, new EntryLabelDelegate(this));
                break;
            case EntryColumn::Cell::sizeBar:
                setItemDelegateForColumn(column, new SizeBarDelegate(this));
                break;
        }
    }
    // Needs the header's sections, so it has to run after setModel.
    applyColumnWidths();

    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        const auto key = model_->column(column).sortKey;
        // A column without a key does not sort. The pointer turns null if the order is destroyed
        // before the table.
        if (key && sortOrder_) sortOrder_->headerClicked(*key);
        showSortIndicator();  // the header flips its arrow on its own; show the order's instead
    });
    connect(header, &QHeaderView::sectionResized, this, &EntryTable::keepMinimumWidth);
    connect(&sortOrder, &EntrySortOrder::changed, this, &EntryTable::showSortIndicator);
    showSortIndicator();
}

void EntryTable::setColumnDelegate(int column, QAbstractItemDelegate* delegate) {
    QAbstractItemDelegate* previous = itemDelegateForColumn(column);
    if (delegate) delegate->setParent(this);
    setItemDelegateForColumn(column, delegate);
    // Deletes only a delegate this table owns, and not at once, as it may still be in use during
    // the current event. One delegate must not serve two columns: replacing it in one would delete
    // it for the other.
    if (previous && previous != delegate && previous->parent() == this) previous->deleteLater();
}

// A fixed width wins over an ideal one, and a column with neither stretches. An ideal of 90 with a
// minimum of 120 starts at 120, and the user can still drag it.
void EntryTable::applyColumnWidths() {
    QHeaderView* header = horizontalHeader();
    for (int column = 0; column < model_->columnCount(); ++column) {
        const EntryColumn& shown = model_->column(column);
        if (shown.fixedWidth > 0) {
            header->setSectionResizeMode(column, QHeaderView::Fixed);
            header->resizeSection(column, shown.fixedWidth);
        } else if (shown.idealWidth > 0) {
            header->setSectionResizeMode(column, QHeaderView::Interactive);
            header->resizeSection(column, std::max(shown.idealWidth, shown.minimumWidth));
        } else {
            header->setSectionResizeMode(column, QHeaderView::Stretch);
        }
    }
}

void EntryTable::keepMinimumWidth(int column, int, int newSize) {
    const int minimum = model_->column(column).minimumWidth;
    // Resizing emits sectionResized again, but then newSize equals the minimum and the recursion
    // ends: with a minimum of 80, a drag to 60 comes back once with 80.
    if (minimum > 0 && newSize < minimum) horizontalHeader()->resizeSection(column, minimum);
}

void EntryTable::showSortIndicator() {
    QHeaderView* header = horizontalHeader();
    // The conditional yields a temporary, which the reference keeps alive until the function
    // returns.
    const auto& comparators = sortOrder_ ? sortOrder_->comparators() : EntrySortOrder::Comparators{};
    // Only the leading comparator can have the arrow; a negative column hides it.
    const int column = comparators.empty() ? -1 : model_->columnFor(comparators.front().key);
    if (column < 0) {
        header->setSortIndicator(-1, Qt::AscendingOrder);
        return;
    }
    header->setSortIndicator(column, comparators.front().direction == SortDirection::forward
                                         ? Qt::AscendingOrder
                                         : Qt::DescendingOrder);
}

bool EntryTable::takesActions(const QModelIndex& index) const {
    return index.isValid() && model_->column(index.column()).takesActions;
}

void EntryTable::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && takesActions(index)) {
        const Entry entry = model_->entryAt(index.row());  // the action may replace the list
        event->accept();
        actions_.activate(entry);
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void EntryTable::contextMenuEvent(QContextMenuEvent* event) {
    const bool fromKeyboard = event->reason() == QContextMenuEvent::Keyboard;
    // From the keyboard, the menu of the current row, under its actions cell.
    const QModelIndex index = fromKeyboard && currentIndex().isValid()
                                  ? model_->index(currentIndex().row(), actionsColumn())
                                  : indexAt(event->pos());
    // Also turns away the invalid index of a click below the last row, and column 0 when
    // actionsColumn merely fell back to it.
    if (!takesActions(index)) {
        menu_ = nullptr;
        event->ignore();
        return;
    }
    event->accept();
    // A menu asked for from the keyboard hangs under the row's cell, as the pointer may be
    // elsewhere.
    const QPoint where =
        fromKeyboard ? viewport()->mapToGlobal(visualRect(index).bottomLeft()) : event->globalPos();
    menu_ = actions_.popup(model_->entryAt(index.row()), this, where);
}

int EntryTable::actionsColumn() const {
    for (int column = 0; column < model_->columnCount(); ++column) {
        if (model_->column(column).takesActions) return column;
    }
    return 0;
}

void EntryTable::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Select) &&
        event->modifiers() == Qt::NoModifier) {
        if (currentIndex().isValid()) model_->toggleTick(currentIndex().row());
        // Consumed even without a current row, so the base class gets no plain Space.
        event->accept();
        return;
    }
    if (RowKeyboard::opensMenu(*this, *event)) return;
    QTableView::keyPressEvent(event);
}

// Setting the current index here ticks nothing, because selectionCommand answers NoUpdate.
void EntryTable::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    // Tab into the table lands on a row, so Space and the menu key have one to act on.
    if (!currentIndex().isValid() && model_->rowCount() > 0)
        setCurrentIndex(model_->index(0, actionsColumn()));
    viewport()->update();  // the frame of the current row shows
}

void EntryTable::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    viewport()->update();  // the frame of the current row goes
}

void EntryTable::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    viewport()->update();  // the frame spans whole rows, more than the two cells the view redraws
}

void EntryTable::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    const int row = currentIndex().row();
    RowKeyboard::frameCurrentRow(
        *this,
        visualRect(model_->index(row, 0)).united(visualRect(model_->index(row, model_->columnCount() - 1))));
}

// Clicks, arrow keys and setCurrentIndex ask here what to select. An answer that selects would
// pick up tick box cells along the way, and selectionChanged would flip their ticks.
QItemSelectionModel::SelectionFlags EntryTable::selectionCommand(const QModelIndex&, const QEvent*) const {
    return QItemSelectionModel::NoUpdate;
}

void EntryTable::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTableView::selectionChanged(selected, deselected);
    // The clearSelection below comes back here with nothing newly selected; this return ends that
    // second round.
    if (selected.isEmpty()) return;
    // The rows are gathered first, so that no tick changes the model while the selection is still
    // being read.
    std::vector<int> rows;
    for (const QModelIndex& index : selected.indexes()) {
        if (model_->column(index.column()).cell == EntryColumn::Cell::checkbox) rows.push_back(index.row());
    }
    for (int row : rows) model_->toggleTick(row);
    // Nothing stays selected: the next toggle selects again (and so ticks, or unticks).
    selectionModel()->clearSelection();
}

}  // namespace quillmere
