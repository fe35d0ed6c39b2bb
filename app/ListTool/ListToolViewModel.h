#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include "app/DeletionFlow.h"
#include "app/ListTool/DeletionBatch.h"
#include "app/ListTool/FolderOpener.h"
#include "app/ListTool/ScanDeletions.h"
#include "app/ListTool/StreamReceiver.h"
#include "app/ListTool/ToolState.h"
#include "core/Entry.h"
#include "core/FilePath.h"
#include "core/FileScanner.h"
#include "core/Stream.h"

namespace quillmere {

struct FolderChoice;

// What the models of the list tools share ("Gros fichiers", the folder finders): a folder is
// opened and scanned, the scan publishing the current list while it runs; the list is filtered by
// path, ticked entries are deleted or moved to the Trash, and the last move to the Trash is undone.
//
// The shape:
// - a QObject on the main thread, one change signal per property; setters go through
//   assignChanged(), so a signal means a real change (the undo record, which has no equality,
//   notifies on every assignment);
// - the scan is the `scanTask_` StreamReceiver: replacing or destroying it cancels the scan, and a
//   cancelled receiver never calls back, so only the newest scan ever changes the model;
// - the stream comes from the tool's replaceable source (its setStreamSource, the core by
//   default), which the tool hands over as the function that starts a scan, so tests feed
//   scripted snapshots;
// - the folder is opened by a FolderOpener: the picker's answer, the folder's access, the recent
//   folders, and a temporary access for a deletion when the folder's is not held;
// - a deletion or an undo is one DeletionBatch: it ends at once, or runs on off the main thread
//   while deletionProgress() tells how far it got, and no other is taken meanwhile;
// - what this model deleted while the current scan runs is kept in a ScanDeletions and taken out of
//   every later snapshot, so a trashed entry does not come back with the scan; undo lets it back.
class ListToolViewModel : public QObject {
    Q_OBJECT
public:
    using ChangeSignal = void (ListToolViewModel::*)();
    // Starts the tool's scan of the open folder, from the tool's source.
    using StartScan = std::function<Stream<FileScanner::ScanProgress>(const FilePath& root)>;
    // The change signals of the properties above, for a view that syncs on every one of them (a
    // deletion's progress, which changes often, goes to ListToolFrame::setDeletionProgress).
    static std::span<const ChangeSignal> changeSignals();

    const ToolState& state() const { return state_; }
    const std::vector<Entry>& entries() const { return *entries_; }
    // What the scan has counted so far: files examined, folders measured.
    int64_t scanCompleted() const { return scanCompleted_; }
    // The snapshot's total: the files examined (Large files); the folders found so far while a
    // search discovers, the folders to measure while it sizes them.
    int64_t scanTotal() const { return scanTotal_; }
    // scanCompleted / scanTotal; 0 while scanTotal is below 1.
    double scanFraction() const;
    bool isDiscovering() const { return isDiscovering_; }
    const std::optional<QString>& statusMessage() const { return statusMessage_; }
    const std::optional<UndoableDeletion>& undoable() const { return undoable_; }
    bool canUndo() const { return undoable_.has_value(); }
    const QString& searchText() const { return searchText_; }
    // While a deletion or an undo runs on: how far it got. Nothing else can be deleted meanwhile.
    const std::optional<DeletionBatch::Progress>& deletionProgress() const { return batch_->progress(); }
    bool isDeleting() const { return batch_->isRunning(); }

    // The entries whose path, lower-cased, contains the search text lower-cased (not trimmed);
    // all of them for an empty search. In list order.
    std::vector<Entry> filteredEntries() const;
    // Over all entries, also those the filter hides.
    int64_t totalSize() const;

    void setSearchText(const QString& text);

    // The folder picker's answer: an error or an empty pick becomes the error state, and nothing
    // else changes; otherwise the first folder opens.
    void handleImport(const FolderChoice& choice);
    // Takes access to the folder, adds it to the recent folders and scans it.
    void open(const FilePath& root);
    // Stops a running scan; what it found so far becomes the finished list.
    void cancelScan();
    // Deletes (for good, or to the Trash) the listed entries whose path is in `urls`, also those
    // the filter hides, each only if it is still what the scan listed. The outcome applies to the
    // list as it is when the batch ends; a deletion in which nothing could be removed keeps the
    // earlier undo. Ignored while another deletion or undo runs.
    void deleteSelected(const std::unordered_set<FilePath>& urls, bool permanently);
    // Puts the last move to the Trash back. Ignored while a deletion runs.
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
    void deletionProgressChanged();

protected:
    ListToolViewModel(StartScan startScan, QObject* parent);

    bool hasOpenFolder() const { return opener_.hasRoot(); }
    // Scans the open folder afresh (nothing without one); the running scan stops.
    void scan();

private:
    void apply(FileScanner::ScanProgress snapshot);
    void finishScan();
    void finishDeletion(DeletionOutcome outcome, uint64_t scan);
    void finishRestore(RestoreOutcome outcome, uint64_t scan);

    void setState(ToolState state);
    void setEntries(std::vector<Entry> entries);
    void setScanCompleted(int64_t completed);
    void setScanTotal(int64_t total);
    void setIsDiscovering(bool discovering);
    void setStatusMessage(std::optional<QString> message);
    void setUndoable(std::optional<UndoableDeletion> undoable);

    ToolState state_;
    SharedEntries entries_ = std::make_shared<const std::vector<Entry>>();  // shared with a batch
    int64_t scanCompleted_ = 0;
    int64_t scanTotal_ = 0;
    bool isDiscovering_ = false;
    std::optional<QString> statusMessage_;
    std::optional<UndoableDeletion> undoable_;
    QString searchText_;
    StartScan startScan_;
    FolderOpener opener_;
    ScanDeletions deletions_;
    std::unique_ptr<StreamReceiver<FileScanner::ScanProgress>> scanTask_;
    // Counts the scans started, so a batch that ends under a newer scan knows its list was replaced.
    uint64_t scanNumber_ = 0;
    DeletionBatch* batch_;
};

}  // namespace quillmere
