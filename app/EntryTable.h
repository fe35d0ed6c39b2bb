#pragma once

#include <QString>

#include <functional>

#include "app/EntryTableView.h"

namespace quillmere {

// The sortable table of the Disk usage explorer and Large files: a tick box, the name with its
// kind symbol (and a chevron for folders when asked), and the size over its bar. The view owns the
// sort order and the ticks; the table changes them through the headers and the boxes, and reports
// the rest through the actions:
//
//     table_ = new EntryTable(*sortOrder_, QStringLiteral("Nom"), true, *selection_,
//                             [this](const Entry& e) { activate(e); },
//                             [this](const Entry& e) { confirmation_->request(PendingDeletion::single(e));
//                             });
//     table_->setEntries(model.filteredEntries());
//
// A double click on the name cell and "Entrer" (folders only) run `onActivate`; "Mettre à la
// corbeille" runs `onDelete` and is offered only when there is one. The table deletes nothing.
class EntryTable : public EntryTableView {
    Q_OBJECT
public:
    using Action = std::function<void(const Entry&)>;

    enum Column { checkboxColumn = 0, nameColumn = 1, sizeColumn = 2 };

    EntryTable(EntrySortOrder& sortOrder, const QString& firstColumnTitle, bool showsChevronForDirectories,
               SelectionSet& selection, Action onActivate, Action onDelete = {}, QWidget* parent = nullptr);
};

}  // namespace quillmere
