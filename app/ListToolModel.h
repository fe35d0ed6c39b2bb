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

#include "app/DeletionBatch.h"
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

// What the models of the list tools share ("Gros fichiers", the folder finders): a folder is
// opened and scanned, the scan publishing the current list while it runs; the list is filtered by
// path, ticked entries are deleted or moved to the Trash, and the last move to the Trash is undone.
//
// The shape:
// - a QObject on the main thread, one change signal per property; setters go through
//   assignChanged(), so a signal means a real change (the undo record, which has no equality,
//   notifies on every assignment);
// - the scan is the `scan_` StreamReceiver: replacing or destroying it cancels the scan, and a
//   cancelled receiver never calls back, so only the newest scan ever changes the model;
// - the stream comes from the tool's replaceable source (its setStreamSource, the core by
//   default, read through startScan()), so tests feed scripted snapshots;
// - the open folder's FolderAccessScope is held from its opening until another one is opened;
//   deletions run inside a temporary one when none is held;
// - a deletion or an undo is one DeletionBatch: it ends at once, or runs on off the main thread
//   while deletionProgress() tells how far it got, and no other is taken meanwhile;
// - what this model deleted while the current scan runs is kept in a ScanDeletions and taken out of
//   every later snapshot, so a trashed entry does not come back with the scan; undo lets it back.
class ListToolModel : public QObject {
    Q_OBJECT
public:
    using ChangeSignal = void (ListToolModel::*)();
    // The change signals of the properties above, for a view that syncs on every one of them (a
    // deletion's progress, which changes often, goes to ListToolFrame::setDeletionProgress).
    static std::span<const ChangeSignal> changeSignals();

    const ToolState& state() const { return state_; }
    const std::vector<Entry>& entries() const { return *entries_; }
    // What the scan has counted so far: files examined, folders measured.
    int64_t scanCompleted() const { return scanCompleted_; }
    bool isDiscovering() const { return isDiscovering_; }
    const std::optional<QString>& statusMessage() const { return statusMessage_; }
    const std::optional<UndoableDeletion>& undoable() const { return undoable_; }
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
    void isDiscoveringChanged();
    void statusMessageChanged();
    void undoableChanged();
    void searchTextChanged();
    void deletionProgressChanged();

protected:
    explicit ListToolModel(QObject* parent = nullptr);

    // The stream of a new scan of `root`, from the tool's source.
    virtual Stream<FileScanner::ScanProgress> startScan(const FilePath& root) = 0;
    // The tool's own counts of a scan: reset as it starts, then set from each snapshot, each time
    // after scanCompleted and before isDiscovering.
    virtual void resetCounts() {}
    virtual void applyCounts(const FileScanner::ScanProgress& snapshot) { (void)snapshot; }

    bool hasOpenFolder() const { return rootURL_.has_value(); }
    // Scans the open folder afresh (nothing without one); the running scan stops.
    void scan();

private:
    void apply(FileScanner::ScanProgress snapshot);
    void complete();
    // The folder's access for the length of one batch, when the open folder's is not held.
    std::shared_ptr<FolderAccessScope> batchScope() const;
    void finishDeletion(DeletionOutcome outcome, uint64_t scan);
    void finishRestore(RestoreOutcome outcome, uint64_t scan);

    void setState(ToolState state);
    void setEntries(std::vector<Entry> entries);
    void setScanCompleted(int64_t completed);
    void setIsDiscovering(bool discovering);
    void setStatusMessage(std::optional<QString> message);
    void setUndoable(std::optional<UndoableDeletion> undoable);

    ToolState state_;
    SharedEntries entries_ = std::make_shared<const std::vector<Entry>>();  // shared with a batch
    int64_t scanCompleted_ = 0;
    bool isDiscovering_ = false;
    std::optional<QString> statusMessage_;
    std::optional<UndoableDeletion> undoable_;
    QString searchText_;
    std::optional<FilePath> rootURL_;
    std::optional<FolderAccessScope> scopedRoot_;
    ScanDeletions deletions_;
    std::unique_ptr<StreamReceiver<FileScanner::ScanProgress>> scan_;
    // Counts the scans started, so a batch that ends under a newer scan knows its list was replaced.
    uint64_t scanNumber_ = 0;
    DeletionBatch* batch_;
};

}  // namespace quillmere
