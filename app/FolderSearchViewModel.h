#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/DeletionFlow.h"
#include "app/FolderAccessScope.h"
#include "app/ScanDeletions.h"
#include "app/StreamReceiver.h"
#include "app/ToolState.h"
#include "core/Entry.h"
#include "core/FilePath.h"
#include "core/FileScanner.h"
#include "core/Stream.h"

namespace quillmere {

struct FolderChoice;

// What the models of the searches for folders by name share (node_modules, the build caches, the Git
// repositories): a folder is searched for every folder bearing one of the names the tool asks for
// (searchedNames()), first finding them (discovery: the count goes up, the list stays empty), then
// measuring each (sizing: the list grows, largest first). The list is filtered by path, ticked
// folders are deleted or moved to the Trash, and the last move to the Trash is undone.
//
// The list-tool model shape (see LargeFilesViewModel): one change signal per property, set
// change-only (the undo record on every assignment); the search is the `scan_` StreamReceiver over
// a replaceable source (the core's findDirectoriesStream by default), so replacing or destroying it
// cancels the search; the open folder's access scope is held until another opens; and what this
// model deleted while the search runs is kept out of the search's later snapshots.
class FolderSearchViewModel : public QObject {
    Q_OBJECT
public:
    using StreamSource = std::function<Stream<FileScanner::ScanProgress>(const std::set<std::string>& names,
                                                                         const FilePath& under)>;

    // Replaces where searches come from; the next search uses it.
    void setStreamSource(StreamSource source);

    const ToolState& state() const { return state_; }
    const std::vector<Entry>& entries() const { return entries_; }
    // Folders measured so far.
    int64_t scanCompleted() const { return scanCompleted_; }
    // While discovering: the folders found so far; while sizing: the folders to measure.
    int64_t scanTotal() const { return scanTotal_; }
    bool isDiscovering() const { return isDiscovering_; }
    const std::optional<QString>& statusMessage() const { return statusMessage_; }
    const std::optional<UndoableDeletion>& undoable() const { return undoable_; }
    const QString& searchText() const { return searchText_; }

    // The entries whose path, lower-cased, contains the search text lower-cased (not trimmed);
    // all of them for an empty search. In list order.
    std::vector<Entry> filteredEntries() const;
    // Over all entries, also those the filter hides.
    int64_t totalSize() const;
    // scanCompleted / scanTotal; 0 while scanTotal is below 1.
    double scanFraction() const;

    void setSearchText(const QString& text);

    // The folder picker's answer: an error or an empty pick becomes the error state, and nothing
    // else changes; otherwise the first folder opens.
    void handleImport(const FolderChoice& choice);
    // Takes access to the folder, adds it to the recent folders and searches it.
    void open(const FilePath& root);
    // Stops a running search; what it measured so far becomes the finished list.
    void cancelScan();
    // Deletes (for good, or to the Trash) the listed entries whose path is in `urls`, also those
    // the filter hides.
    void deleteSelected(const std::unordered_set<FilePath>& urls, bool permanently);
    // Puts the last move to the Trash back.
    void undoDeletion();

signals:
    void stateChanged();
    void entriesChanged();
    void scanCompletedChanged();
    void scanTotalChanged();
    void isDiscoveringChanged();
    void statusMessageChanged();
    void undoableChanged();
    void searchTextChanged();

protected:
    explicit FolderSearchViewModel(QObject* parent = nullptr);

    // The folder names the next search looks for, read when it starts.
    virtual std::set<std::string> searchedNames() const = 0;

    bool hasOpenFolder() const { return rootURL_.has_value(); }
    // Starts the search of the open folder afresh (nothing without one); the running one stops.
    void scan();

private:
    void apply(FileScanner::ScanProgress snapshot);
    void complete();
    void withScope(const std::function<void()>& body);

    void setState(ToolState state);
    void setEntries(std::vector<Entry> entries);
    void setScanCompleted(int64_t completed);
    void setScanTotal(int64_t total);
    void setIsDiscovering(bool discovering);
    void setStatusMessage(std::optional<QString> message);
    void setUndoable(std::optional<UndoableDeletion> undoable);

    ToolState state_;
    std::vector<Entry> entries_;
    int64_t scanCompleted_ = 0;
    int64_t scanTotal_ = 0;
    bool isDiscovering_ = false;
    std::optional<QString> statusMessage_;
    std::optional<UndoableDeletion> undoable_;
    QString searchText_;
    std::optional<FilePath> rootURL_;
    std::optional<FolderAccessScope> scopedRoot_;
    StreamSource source_;
    ScanDeletions deletions_;
    std::unique_ptr<StreamReceiver<FileScanner::ScanProgress>> scan_;
};

}  // namespace quillmere
