#pragma once

#include "app/Tools/FolderSearch/FolderSearchView.h"

namespace quillmere {

class GitReposViewModel;

// The screen of "Dépôts Git": the finders' screen with no setting in the toolbar, one row per
// repository (its name over its path, the size of its ".git"). A double click and "Révéler dans
// le Finder" show the repository folder; "Supprimer le .git…" deletes only its ".git" folder.
class GitReposView : public FolderSearchView {
    Q_OBJECT
public:
    explicit GitReposView(GitReposViewModel& model, QWidget* parent = nullptr);
};

}  // namespace quillmere
