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
//
// From the keyboard: the current row is framed while the table has the focus, Space ticks it
// whatever its current column, and the menu key (or Shift+F10) opens its menu. A screen reader's
// toggle action on a tick box ticks it.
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
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    void applyColumnWidths();
    void keepMinimumWidth(int column, int oldSize, int newSize);
    void showSortIndicator();
    bool takesActions(const QModelIndex& index) const;
    // The column whose cells take the row's actions, else the first.
    int actionsColumn() const;

    EntryTableModel* model_;
    QPointer<EntrySortOrder> sortOrder_;
    EntryActions actions_;
    QPointer<QMenu> menu_;
};

}  // namespace quillmere
