#pragma once

#include <QListView>
#include <QMenu>
#include <QPointer>

#include <vector>

#include "app/ListTool/EntryActions.h"
#include "app/ListTool/SelectionSet.h"
#include "core/DuplicateGroup.h"

namespace quillmere {

class DuplicateGroupListModel;

// The duplicate finder's list of groups: a header row per group, then its copies, drawn by
// DuplicateRowDelegate in rows of one height, so that thousands of groups scroll without measuring
// anything. It has no row selection; a copy's tick box or Space ticks it, a double click elsewhere
// on a copy runs the actions' double click, and its context menu holds the actions' items (also
// from the menu key and Shift+F10). The current row is framed while the list has the focus, and a
// screen reader's toggle action on a copy ticks it.
class DuplicateGroupList : public QListView {
    Q_OBJECT
public:
    DuplicateGroupList(SelectionSet& selection, EntryActions actions, QWidget* parent = nullptr);

    // A new list of groups; the scroll position stays where it was as far as the list allows.
    void setGroups(std::vector<DuplicateGroup> groups);
    DuplicateGroupListModel* groupModel() const { return model_; }

    // The last context menu opened, while it is open.
    QMenu* contextMenu() const { return menu_; }
    // A copy row's tick box, in viewport coordinates.
    QRect checkboxRect(const QModelIndex& index) const;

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
    DuplicateGroupListModel* model_;
    EntryActions actions_;
    QPointer<QMenu> menu_;
};

}  // namespace quillmere
