#pragma once

#include <functional>
#include <set>
#include <string>

#include "app/ListTool/ListToolViewModel.h"
#include "core/FilePath.h"
#include "core/FileScanner.h"
#include "core/Stream.h"

namespace quillmere {

// What the models of the searches for folders by name share (node_modules, the build caches, the
// Git repositories): the list-tool model, whose scan searches a folder for every folder bearing
// one of the tool's names, first finding them (discovery: scanTotal() counts them, the list stays
// empty), then measuring each (sizing: the list grows, largest first, scanCompleted() of
// scanTotal() measured). The searches come from a replaceable source, the core's
// findDirectoriesStream by default.
class FolderSearchViewModel : public ListToolViewModel {
    Q_OBJECT
public:
    using StreamSource = std::function<Stream<FileScanner::ScanProgress>(const std::set<std::string>& names,
                                                                         const FilePath& under)>;

    // Replaces where searches come from; the next search uses it.
    void setStreamSource(StreamSource source);

protected:
    FolderSearchViewModel(std::set<std::string> searchedNames, QObject* parent);

    // For a tool whose names follow a setting; the running search keeps the names it started with.
    void setSearchedNames(std::set<std::string> names) { searchedNames_ = std::move(names); }

private:
    std::set<std::string> searchedNames_;
    StreamSource source_;
};

}  // namespace quillmere
