#pragma once

#include <QString>

#include <cstdint>

#include "app/ListTool/EntryActions.h"
#include "app/ListTool/ListToolView.h"
#include "app/Tools/FolderSearch/FoundFolderTable.h"

namespace quillmere {

class FolderSearchProgress;
class FolderSearchViewModel;

// The screen of a search for folders by name (node_modules, build caches, Git repositories) over
// its FolderSearchViewModel: the list tools' screen with the two-form progress row and the table
// of found folders.
//
// A tool gives its texts and its table, adds its controls with addToolbarControl(), calls
// syncNow() at the end of its constructor and extends sync() for its controls.
class FolderSearchView : public ListToolView {
    Q_OBJECT
public:
    struct Texts : ListToolView::Texts {
        QString foundNoun;  // "Recherche… 12 <noun> trouvés"
    };

    // `tableOptions` and `actions` make the table, whose accessible name is the title; the
    // deletion item of `actions` (its title as given) asks this view's confirmation for that one
    // folder, labelled with its name.
    FolderSearchView(FolderSearchViewModel& model, Texts texts, FoundFolderTable::Options tableOptions,
                     EntryActions actions, QWidget* parent = nullptr);

    FoundFolderTable* table() const { return table_; }
    FolderSearchProgress* progress() const { return progress_; }

protected:
    void sync() override;

private:
    FolderSearchViewModel& model_;
    FolderSearchProgress* progress_;
    FoundFolderTable* table_;
};

}  // namespace quillmere
