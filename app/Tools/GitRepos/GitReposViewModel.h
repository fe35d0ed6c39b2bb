#pragma once

#include "app/Tools/FolderSearch/FolderSearchViewModel.h"

namespace quillmere {

// The model of "Dépôts Git": searches a folder of projects for every ".git" folder, measures it
// (the size of the repository's history) and lists them largest first. The entries are the ".git"
// folders themselves, so the filter matches their paths (any part of the repository's or of a
// parent's name finds it) and a deletion removes the history only: the working files stay. No
// setting.
class GitReposViewModel : public FolderSearchViewModel {
    Q_OBJECT
public:
    explicit GitReposViewModel(QObject* parent = nullptr);

    // The repository folder of an entry: its ".git" folder's parent.
    static FilePath repository(const Entry& entry);
};

}  // namespace quillmere
