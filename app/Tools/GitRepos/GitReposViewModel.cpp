/*
 * Fixes the folder finder's search to ".git" and maps an entry to its parent folder.
 */
#include "app/Tools/GitRepos/GitReposViewModel.h"

namespace quillmere {

GitReposViewModel::GitReposViewModel(QObject* parent) : FolderSearchViewModel({".git"}, parent) {}

FilePath GitReposViewModel::repository(const Entry& entry) { return entry.url.parent(); }

}  // namespace quillmere
