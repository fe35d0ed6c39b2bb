#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "app/BreadcrumbItem.h"
#include "app/DeletionFlow.h"
#include "app/ListTool/DeletionBatch.h"
#include "app/ListTool/FolderOpener.h"
#include "app/ListTool/ScanDeletions.h"
#include "app/ListTool/StreamReceiver.h"
#include "app/ListTool/ToolState.h"
#include "app/Platform/Platform.h"
#include "core/Entry.h"
#include "core/FilePath.h"
#include "core/FileScanner.h"

namespace quillmere {

// The Disk usage explorer's model: the direct children of one folder at a time with their
// recursive sizes, a history of the folders left behind, the breadcrumb from the chosen root down
// to the folder shown, a name filter, and deletions with undo. Lives on the main thread; every
// observed property has its own change signal and notifies only on a real change (the undo record
// and the history notify on every assignment).
//
// Each visit of a folder is one listing (`directEntriesStream`), received by the model's own
// StreamReceiver: a new visit replaces it, which cancels the old listing, so only the newest one
// ever changes the model. Cache invalidations are synchronous, so a refresh lists the folder it
// was asked on at once, never later after the user moved on.
//
// A deletion or an undo is one DeletionBatch: it ends at once, or runs on off the main thread while
// deletionProgress() tells how far it got, and no other is taken meanwhile. The user may go to
// other folders in the meantime: its outcome then applies to the folder shown at its end.
class FolderNavigatorViewModel : public QObject {
    Q_OBJECT
public:
    // idle, scanning, loaded or error, as every list tool.
    using State = ToolState;

    using StreamSource =
        std::function<Stream<FileScanner::ScanProgress>(const FilePath& folder, bool useCache)>;
    using CacheInvalidation = std::function<void(const FilePath& folder)>;

    explicit FolderNavigatorViewModel(QObject* parent = nullptr);
    ~FolderNavigatorViewModel() override;

    // Where listings come from (default: the core's folder listing) and how a folder's cached
    // listing and the cached sizes are dropped (default: the core's caches). Tests replace them.
    void setStreamSource(StreamSource source) { streamSource_ = std::move(source); }
    void setCacheInvalidation(CacheInvalidation invalidation) { invalidation_ = std::move(invalidation); }

    const State& state() const { return state_; }
    const std::vector<Entry>& entries() const { return *entries_; }
    const std::optional<FilePath>& rootURL() const { return rootURL_; }
    const std::optional<FilePath>& currentURL() const { return currentURL_; }
    int64_t scanCompleted() const { return scanCompleted_; }
    int64_t scanTotal() const { return scanTotal_; }
    const std::optional<QString>& statusMessage() const { return statusMessage_; }
    const std::optional<UndoableDeletion>& undoable() const { return undoable_; }
    bool canUndo() const { return undoable_.has_value(); }
    const QString& searchText() const { return searchText_; }
    void setSearchText(const QString& text);
    // While a deletion or an undo runs on: how far it got. Nothing else can be deleted meanwhile.
    const std::optional<DeletionBatch::Progress>& deletionProgress() const { return batch_->progress(); }
    bool isDeleting() const { return batch_->isRunning(); }

    // The entries whose own name holds the search text (case ignored, text not trimmed), in list
    // order; all of them without a search text.
    std::vector<Entry> filteredEntries() const;
    static bool nameMatches(const Entry& entry, const QString& loweredSearch);
    // The size of all entries, filtered or not.
    int64_t currentTotalSize() const;
    // Children sized so far over their number; 0 before the number is known.
    double scanFraction() const;
    // The root, then one item per folder from below the root down to the current folder.
    std::vector<BreadcrumbItem> breadcrumb() const;
    // Whether "Retour" has a folder to go back to (the history itself stays inside).
    bool canGoBack() const { return !history_.empty(); }

    // The folder picker's answer: an error or an empty pick shows an error and changes nothing
    // else; otherwise the first folder is opened.
    void handleImport(const FolderChoice& choice);
    // Makes the folder the root, forgets the history and lists it (from the cache when it can).
    void open(const FilePath& root);
    // A folder is entered (the current one goes into the history); a file or a link is revealed
    // in the file manager and nothing else changes.
    void activate(const Entry& entry);
    void goBack();
    // Jumps to a folder of the breadcrumb: up to one the user came down from drops the history from
    // it on, as "Retour" pressed as many times; to any other, the folder left is remembered.
    void navigateViaBreadcrumb(const FilePath& url);
    // Lists the current folder again from the disk, its cached listing and all cached sizes dropped.
    void refreshCurrent();
    // Stops the listing; what was sized so far stays as a finished list.
    void cancelScan();
    // Removes the listed entries whose path is in `urls` (to the Trash, or for good), each only if
    // it is still what the listing saw, reached from the root without following a link below it;
    // then drops the folder's cached listing and the cached sizes. Parent folders keep their
    // listings, with the old sizes, until they are refreshed. A deletion in which nothing could be
    // removed keeps the earlier undo. Ignored while another deletion or undo runs.
    void deleteSelected(const std::unordered_set<FilePath>& urls, bool permanently);
    // Brings back what the last move to the Trash took, then drops the caches as a deletion does.
    // Ignored while a deletion runs.
    void undoDeletion();

signals:
    void stateChanged();
    void entriesChanged();
    void rootURLChanged();
    void currentURLChanged();
    void scanCompletedChanged();
    void scanTotalChanged();
    void statusMessageChanged();
    void undoableChanged();
    void searchTextChanged();
    void historyChanged();
    void deletionProgressChanged();

private:
    // What opening a folder does once its access is held: it becomes the root, shown afresh.
    void openRoot(const FilePath& root);
    void navigate(FilePath folder, bool useCache);  // by value: callers may pass a listed entry's path
    void apply(FileScanner::ScanProgress snapshot);
    void finishScan(const FilePath& folder);
    // Drops the current folder's listing and the cached sizes. Kept with the model's operations,
    // though nothing calls it: the deletions and undos drop more, through forgetListingsOfBatch().
    void invalidateCurrent();
    void finishDeletion(DeletionOutcome outcome, uint64_t listing, const FilePath& folder);
    void finishRestore(RestoreOutcome restored, uint64_t listing, const FilePath& folder);
    // After a batch: the folder it worked in and those visited while it ran lose their cached
    // listings (and every cached size goes), and a listing still running is dropped at its end.
    void forgetListingsOfBatch(const FilePath& folder);

    void setState(State state);
    void setEntries(std::vector<Entry> entries);
    void setCurrentURL(std::optional<FilePath> url);
    void setRootURL(std::optional<FilePath> url);
    void setScanCompleted(int64_t count);
    void setScanTotal(int64_t count);
    void setStatusMessage(std::optional<QString> message);
    void setUndoable(std::optional<UndoableDeletion> record);

    State state_;
    SharedEntries entries_ = std::make_shared<const std::vector<Entry>>();  // shared with a batch
    std::optional<FilePath> rootURL_;
    std::optional<FilePath> currentURL_;
    int64_t scanCompleted_ = 0;
    int64_t scanTotal_ = 0;
    std::optional<QString> statusMessage_;
    std::optional<UndoableDeletion> undoable_;
    QString searchText_;
    std::vector<FilePath> history_;
    FolderOpener opener_;
    std::unique_ptr<StreamReceiver<FileScanner::ScanProgress>> scanTask_;

    // What was deleted while the current listing runs, kept out of its later snapshots; and whether
    // the disk changed under it, so that what it stores in the listing cache is dropped again.
    ScanDeletions scanDeletions_;
    bool changedDuringListing_ = false;
    // Counts the visits, so a batch that ends under another knows the list is no longer its own;
    // and the folders visited while a batch ran.
    uint64_t listingNumber_ = 0;
    std::vector<FilePath> listedDuringBatch_;

    StreamSource streamSource_;
    CacheInvalidation invalidation_;
    DeletionBatch* batch_;  // a child: destroyed last, after the members above
};

}  // namespace quillmere
