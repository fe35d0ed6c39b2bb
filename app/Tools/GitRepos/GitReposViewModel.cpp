#include "app/Tools/GitRepos/GitReposViewModel.h"

namespace quillmere {

GitReposViewModel::GitReposViewModel(QObject* parent) : FolderSearchViewModel(parent) {}

FilePath GitReposViewModel::repository(const Entry& entry) { return entry.url.parent(); }

std::set<std::string> GitReposViewModel::searchedNames() const { return {".git"}; }

}  // namespace quillmere
