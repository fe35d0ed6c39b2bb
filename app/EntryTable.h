#pragma once

#include <QMenu>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <vector>

#include "app/ListTool/EntryActions.h"
#include "app/ListTool/EntryTableModel.h"

namespace quillmere {

class EntrySortOrder;
class SelectionSet;

// The table of entries of every list tool, configured by its columns: the tick boxes on the view's
// SelectionSet, the rows in the view's EntrySortOrder (the sortable headers change it), and the
// double click and context menu of the column that takes the row's actions. It has no row
// selection of its own and one row height, so long lists scroll without measuring rows.
//
// The Disk usage explorer and Large files show three columns: a tick box, the name with its kind
// symbol (and a chevron for folders when asked), and the size over its bar. A double click on the
// name cell and "Entrer" (folders only) run `onActivate`; "Mettre à la corbeille" runs `onDelete`
// and is offered only when there is one. The table deletes nothing:
//
//     table_ = new EntryTable(sortOrder, QStringLiteral("Nom"), true, selection,
//                             [this](const Entry& e) { model_.activate(e); },
//                             [this](const Entry& e) { listSelection().requestDeletion(e); });
//     table_->setEntries(model.filteredEntries());
//
// The finders' tables give their own columns (FoundFolderTable).
//
// From the keyboard: the current row is framed while the table has the focus, Space ticks it
// whatever its current column, and the menu key (or Shift+F10) opens its menu. A screen reader's
// toggle action on a tick box ticks it.
class EntryTable : public QTableView {
    Q_OBJECT
public:
    using Action = std::function<void(const Entry&)>;

    static constexpr int uniformRowHeight = 24;
    // The columns of the three-column table.
    enum Column { checkboxColumn = 0, nameColumn = 1, sizeColumn = 2 };

    EntryTable(EntrySortOrder& sortOrder, const QString& firstColumnTitle, bool showsChevronForDirectories,
               SelectionSet& selection, Action onActivate, Action onDelete = {}, QWidget* parent = nullptr);
    EntryTable(std::vector<EntryColumn> columns, SelectionSet& selection, EntrySortOrder& sortOrder,
               EntryActions actions, QWidget* parent = nullptr);

    void setEntries(std::vector<Entry> entries) { model_->setEntries(std::move(entries)); }
    const std::vector<Entry>& entries() const { return model_->entries(); }

    EntryTableModel* entryModel() const { return model_; }
    const EntryActions& actions() const { return actions_; }
    // See EntryActions::canDelete.
    void setCanDelete(std::function<bool()> canDelete) { actions_.canDelete = std::move(canDelete); }

    // Replaces a column's drawing (a finder's cell with a badge); the view owns the delegate.
    void setColumnDelegate(int column, QAbstractItemDelegate* delegate);

    // The last context menu opened, while it is open.
    QMenu* contextMenu() const { return menu_; }

public slots:
    // A selection here is a tick: select all (Ctrl+A) would flip every tick box at once.
    void selectAll() override {}

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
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
