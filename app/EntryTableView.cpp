/*
 * Shows entries in a table whose columns decide how each cell is drawn, how wide it is, what it
 * sorts by and whether it takes the row's actions. The constructor does the wiring in order: the
 * model, then a delegate and a width for each column, then the header's signals. A header click
 * changes the sort order, and the order in turn sets the arrow. Double clicks and context menus
 * find the row under the pointer and hand its entry to the actions.
 */
#include "app/EntryTableView.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

#include "app/EntryLabelDelegate.h"
#include "app/EntrySortOrder.h"
#include "app/SelectionCheckboxDelegate.h"
#include "app/SelectionSet.h"
#include "app/SizeBarDelegate.h"

namespace quillmere {

EntryTableView::EntryTableView(std::vector<EntryColumn> columns, SelectionSet& selection,
                               EntrySortOrder& sortOrder, EntryActions actions, QWidget* parent)
    : QTableView(parent), sortOrder_(&sortOrder), actions_(std::move(actions)) {
    model_ = new EntryTableModel(std::move(columns), selection, sortOrder, this);
    setModel(model_);

    setSelectionMode(QAbstractItemView::NoSelection);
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
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // One floor for the whole header, low enough for narrow columns; the minimum of a single
    // column is kept by keepMinimumWidth.
    header->setMinimumSectionSize(1);

    for (int column = 0; column < model_->columnCount(); ++column) {
        switch (model_->column(column).cell) {
            case EntryColumn::Cell::checkbox:
                // The view takes no ownership of a column's delegate, so its lifetime hangs on
                // this parent.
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
    // Runs before sectionResized is connected, so these first widths do not pass through
    // keepMinimumWidth; applyColumnWidths raises an ideal width to the minimum itself.
    applyColumnWidths();

    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        const auto key = model_->column(column).sortKey;
        // Clicking a column without a key leaves the order as it is, and only the arrow is put
        // back.
        if (key && sortOrder_) sortOrder_->headerClicked(*key);
        showSortIndicator();  // the header flips its arrow on its own; show the order's instead
    });
    connect(header, &QHeaderView::sectionResized, this, &EntryTableView::keepMinimumWidth);
    // Covers changes to the order that do not start from this header.
    connect(&sortOrder, &EntrySortOrder::changed, this, &EntryTableView::showSortIndicator);
    showSortIndicator();
}

void EntryTableView::setColumnDelegate(int column, QAbstractItemDelegate* delegate) {
    QAbstractItemDelegate* previous = itemDelegateForColumn(column);
    if (delegate) delegate->setParent(this);
    setItemDelegateForColumn(column, delegate);
    // A delegate with another parent is left to its owner. Passing the current delegate again must
    // not delete it, hence the comparison.
    if (previous && previous != delegate && previous->parent() == this) previous->deleteLater();
}

// Tries the fixed width, then the ideal one, and lets the column stretch when neither is above 0.
// With an ideal of 200 and a minimum of 150, the column starts at 200 and can be dragged.
void EntryTableView::applyColumnWidths() {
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

void EntryTableView::keepMinimumWidth(int column, int, int newSize) {
    const int minimum = model_->column(column).minimumWidth;
    // This call re-enters the slot with newSize equal to the minimum, where the test fails, so it
    // runs once for each resize that is too small. A minimum of 0 sets no limit.
    if (minimum > 0 && newSize < minimum) horizontalHeader()->resizeSection(column, minimum);
}

void EntryTableView::showSortIndicator() {
    QHeaderView* header = horizontalHeader();
    const auto& comparators = sortOrder_ ? sortOrder_->comparators() : EntrySortOrder::Comparators{};
    // With several comparators the arrow shows the first; an empty list gives -1 and so no arrow.
    const int column = comparators.empty() ? -1 : model_->columnFor(comparators.front().key);
    if (column < 0) {
        header->setSortIndicator(-1, Qt::AscendingOrder);
        return;
    }
    header->setSortIndicator(column, comparators.front().direction == SortDirection::forward
                                         ? Qt::AscendingOrder
                                         : Qt::DescendingOrder);
}

bool EntryTableView::takesActions(const QModelIndex& index) const {
    // The validity test comes first because the empty space below the rows has no column to look
    // up.
    return index.isValid() && model_->column(index.column()).takesActions;
}

void EntryTableView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && takesActions(index)) {
        const Entry entry = model_->entryAt(index.row());  // the action may replace the list
        event->accept();
        actions_.activate(entry);
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void EntryTableView::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    if (!takesActions(index)) {
        // Forgets the earlier menu, since this request opens none, and the ignored event can go on
        // to the parent widget.
        menu_ = nullptr;
        event->ignore();
        return;
    }
    event->accept();
    menu_ = actions_.popup(model_->entryAt(index.row()), this, event->globalPos());
}

}  // namespace quillmere
