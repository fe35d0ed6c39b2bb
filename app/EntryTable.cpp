#include "app/EntryTable.h"

namespace quillmere {

EntryTable::EntryTable(EntrySortOrder& sortOrder, const QString& firstColumnTitle,
                       bool showsChevronForDirectories, SelectionSet& selection, Action onActivate,
                       Action onDelete, QWidget* parent)
    : EntryTableView({EntryColumn::checkbox(),
                      EntryColumn::name(firstColumnTitle, showsChevronForDirectories), EntryColumn::size()},
                     selection, sortOrder, EntryActions{}, parent) {
    EntryActions rowActions;
    rowActions.onActivate = onActivate;
    rowActions.onEnter = onActivate;
    rowActions.deleteTitle = QStringLiteral("Mettre à la corbeille");
    rowActions.onDelete = std::move(onDelete);
    rowActions.separatorBeforeDelete = true;
    setActions(std::move(rowActions));
}

}  // namespace quillmere
