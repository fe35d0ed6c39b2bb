#include "app/EntryTable.h"

namespace quillmere {

EntryTable::EntryTable(EntrySortOrder& sortOrder, const QString& firstColumnTitle,
                       bool showsChevronForDirectories, SelectionSet& selection, Action onActivate,
                       Action onDelete, QWidget* parent)
    : EntryTableView({EntryColumn::checkbox(),
                      EntryColumn::name(firstColumnTitle, showsChevronForDirectories), EntryColumn::size()},
                     selection, sortOrder, EntryActions{}, parent) {
    EntryActions rowActions = EntryActions::entering(std::move(onActivate));
    rowActions.onDelete = std::move(onDelete);
    setActions(std::move(rowActions));
}

}  // namespace quillmere
