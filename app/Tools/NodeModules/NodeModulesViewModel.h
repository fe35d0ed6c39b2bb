#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "app/DeletionFlow.h"
#include "app/FolderAccessScope.h"
#include "app/ScanDeletions.h"
#include "app/StreamReceiver.h"
#include "app/ToolState.h"
#include "app/Tools/NodeModules/AgeThreshold.h"
#include "core/Entry.h"
#include "core/FilePath.h"
#include "core/FileScanner.h"
#include "core/Stream.h"

namespace quillmere {

struct FolderChoice;

// The model of the node_modules finder: searches a folder of projects for every "node_modules"
// folder, first finding them (discovery), then measuring each (sizing), and tells which are old
// under the chosen AgeThreshold. Filters the list by path, deletes ticked folders and undoes the
// last move to the Trash.
//
// The list-tool model shape: one change signal per property, set change-only (the undo record on
// every assignment); the search is the `scan_` StreamReceiver from a replaceable source (the
// core's findNodeModulesStream by default); the open folder's access scope is held until another
// opens; and what this model deleted while the search runs is kept out of its later snapshots.
// "Now" comes from a replaceable clock, read once per evaluation of the old folders.
class NodeModulesViewModel : public QObject {
    Q_OBJECT
public:
    using StreamSource = std::function<Stream<FileScanner::ScanProgress>(const FilePath& under)>;
    using Clock = std::function<Entry::Date()>;

    // Starts idle, with the threshold stored under "nm.threshold" (oneMonth for anything else).
    explicit NodeModulesViewModel(QObject* parent = nullptr);

    // Replaces where searches come from; the next search uses it.
    void setStreamSource(StreamSource source);
    // Replaces the clock the old folders are judged by (the system clock by default).
    void setClock(Clock clock);
    Entry::Date now() const;

    const ToolState& state() const { return state_; }
    const std::vector<Entry>& entries() const { return entries_; }
    int64_t scanCompleted() const { return scanCompleted_; }
    // While discovering: the folders found so far; while sizing: the folders to measure.
    int64_t scanTotal() const { return scanTotal_; }
    bool isDiscovering() const { return isDiscovering_; }
    const std::optional<QString>& statusMessage() const { return statusMessage_; }
    const std::optional<UndoableDeletion>& undoable() const { return undoable_; }
    const QString& searchText() const { return searchText_; }
    AgeThreshold threshold() const { return threshold_; }

    // The entries whose path, lower-cased, contains the search text lower-cased (not trimmed);
    // all of them for an empty search. In list order.
    std::vector<Entry> filteredEntries() const;
    // Over all entries, also those the filter hides.
    int64_t totalSize() const;
    // scanCompleted / scanTotal; 0 while scanTotal is below 1.
    double scanFraction() const;
    // The entries old under the threshold at this moment, in list order, whatever the filter.
    std::vector<Entry> oldEntries() const;
    int64_t oldTotalSize() const;
    // Whether one entry is old under the threshold at `reference`.
    bool isOld(const Entry& entry, Entry::Date reference) const;

    void setSearchText(const QString& text);
    // Saved under "nm.threshold" on every assignment, also of the same value; never rescans.
    void setThreshold(AgeThreshold threshold);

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
    void thresholdChanged();

private:
    void scan();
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
    AgeThreshold threshold_;
    std::optional<FilePath> rootURL_;
    std::optional<FolderAccessScope> scopedRoot_;
    StreamSource source_;
    Clock clock_;
    ScanDeletions deletions_;
    std::unique_ptr<StreamReceiver<FileScanner::ScanProgress>> scan_;
};

}  // namespace quillmere
