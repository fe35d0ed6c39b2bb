#pragma once

#include <QMenu>
#include <QPointer>
#include <QTableView>

#include <vector>

#include "app/EntryActions.h"
#include "app/EntryTableModel.h"

namespace quillmere {

class EntrySortOrder;
class SelectionSet;

// A table of entries, configured by its columns: the tick boxes on the view's SelectionSet, the
// rows in the view's EntrySortOrder (the sortable headers change it), and the double click and
// context menu of the column that takes the row's actions. It has no row selection of its own and
// one row height, so long lists scroll without measuring rows. The list tables are all made from
// it (EntryTable, and the finders' tables with their own columns).
class EntryTableView : public QTableView {
    Q_OBJECT
public:
    static constexpr int uniformRowHeight = 24;

    EntryTableView(std::vector<EntryColumn> columns, SelectionSet& selection, EntrySortOrder& sortOrder,
                   EntryActions actions, QWidget* parent = nullptr);

    void setEntries(std::vector<Entry> entries) { model_->setEntries(std::move(entries)); }
    const std::vector<Entry>& entries() const { return model_->entries(); }

    EntryTableModel* entryModel() const { return model_; }
    const EntryActions& actions() const { return actions_; }
    void setActions(EntryActions actions) { actions_ = std::move(actions); }
    // See EntryActions::canDelete.
    void setCanDelete(std::function<bool()> canDelete) { actions_.canDelete = std::move(canDelete); }

    // Replaces a column's drawing (a finder's cell with a badge); the view owns the delegate.
    void setColumnDelegate(int column, QAbstractItemDelegate* delegate);

    // The last context menu opened, while it is open.
    QMenu* contextMenu() const { return menu_; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void applyColumnWidths();
    void keepMinimumWidth(int column, int oldSize, int newSize);
    void showSortIndicator();
    bool takesActions(const QModelIndex& index) const;

    EntryTableModel* model_;
    QPointer<EntrySortOrder> sortOrder_;
    EntryActions actions_;
    QPointer<QMenu> menu_;
};

}  // namespace quillmere
