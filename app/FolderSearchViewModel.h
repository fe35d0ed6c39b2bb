#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "app/ListToolModel.h"
#include "core/FilePath.h"
#include "core/FileScanner.h"
#include "core/Stream.h"

namespace quillmere {

// What the models of the searches for folders by name share (node_modules, the build caches, the
// Git repositories): the list-tool model, whose scan searches a folder for every folder bearing
// one of the names the tool asks for (searchedNames()), first finding them (discovery: the count
// goes up, the list stays empty), then measuring each (sizing: the list grows, largest first).
// The searches come from a replaceable source, the core's findDirectoriesStream by default.
class FolderSearchViewModel : public ListToolModel {
    Q_OBJECT
public:
    using StreamSource = std::function<Stream<FileScanner::ScanProgress>(const std::set<std::string>& names,
                                                                         const FilePath& under)>;

    // Replaces where searches come from; the next search uses it.
    void setStreamSource(StreamSource source);

    // While discovering: the folders found so far; while sizing: the folders to measure, of which
    // scanCompleted() are measured.
    int64_t scanTotal() const { return scanTotal_; }
    // scanCompleted / scanTotal; 0 while scanTotal is below 1.
    double scanFraction() const;

signals:
    void scanTotalChanged();

protected:
    explicit FolderSearchViewModel(QObject* parent = nullptr);

    // The folder names the next search looks for, read when it starts.
    virtual std::set<std::string> searchedNames() const = 0;

    Stream<FileScanner::ScanProgress> startScan(const FilePath& root) override;
    void resetCounts() override;
    void applyCounts(const FileScanner::ScanProgress& snapshot) override;

private:
    void setScanTotal(int64_t total);

    int64_t scanTotal_ = 0;
    StreamSource source_;
};

}  // namespace quillmere
