/*
 * Starts each search by calling the current source with the current names.
 */
#include "app/Tools/FolderSearch/FolderSearchViewModel.h"

namespace quillmere {

// The lambda reads both members when it is called, so the base can store it before they are
// initialised.
FolderSearchViewModel::FolderSearchViewModel(std::set<std::string> searchedNames, QObject* parent)
    : ListToolViewModel([this](const FilePath& root) { return source_(searchedNames_, root); }, parent),
      searchedNames_(std::move(searchedNames)),
      source_(&FileScanner::findDirectoriesStream) {}

void FolderSearchViewModel::setStreamSource(StreamSource source) { source_ = std::move(source); }

}  // namespace quillmere
