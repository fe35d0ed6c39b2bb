/*
 * Moves through folders and holds the list of the one shown. Every move ends in navigate(), which
 * drops the running listing, resets what belonged to it and starts a stream whose snapshots
 * replace the entries until finishScan() settles the state. Deletions and restores share one batch
 * that can outlast a move, so each remembers the listing number and folder it started with, and
 * its finishing method compares them with the present. Cached listings that the batch may have
 * made stale are then invalidated. The setters at the end store a value first and signal
 * afterwards.
 */
#include "app/Tools/DiskUsage/FolderNavigatorViewModel.h"

#include <algorithm>
#include <utility>

#include "app/ListTool/ChangeOnly.h"
#include "app/Style/DisplayText.h"

namespace quillmere {

// The opener answers through two callbacks: a failure becomes the error state, a usable folder
// goes to openRoot(). The listing and cache calls are kept as function members, and the methods
// below reach the scanner through those.
FolderNavigatorViewModel::FolderNavigatorViewModel(QObject* parent)
    : QObject(parent),
      opener_([this](const QString& message) { setState(State::error(message)); },
              [this](const FilePath& root) { openRoot(root); }),
      streamSource_([](const FilePath& folder, bool useCache) {
          return FileScanner::directEntriesStream(folder, useCache);
      }),
      invalidation_([](const FilePath& folder) { FileScanner::invalidateCache(folder); }),
      batch_(new DeletionBatch(this)) {
    connect(batch_, &DeletionBatch::progressChanged, this,
            &FolderNavigatorViewModel::deletionProgressChanged);
}

// The receiver goes first: destroying it cancels the listing before the rest of the model goes.
FolderNavigatorViewModel::~FolderNavigatorViewModel() { scanTask_.reset(); }

// ---- Derived values ---------------------------------------------------------------------------

bool FolderNavigatorViewModel::nameMatches(const Entry& entry, const QString& loweredSearch) {
    // Matches anywhere in the displayed name. The search text has to be in lower case already, or
    // a capital in it would never match.
    return DisplayText::of(entry.name).toLower().contains(loweredSearch);
}

// Returns a copy in the listing's order, the full list when the search is empty. The search is
// lowered once here rather than for each entry.
std::vector<Entry> FolderNavigatorViewModel::filteredEntries() const {
    if (searchText_.isEmpty()) return *entries_;
    const QString search = searchText_.toLower();
    std::vector<Entry> shown;
    std::copy_if(entries_->begin(), entries_->end(), std::back_inserter(shown),
                 [&](const Entry& entry) { return nameMatches(entry, search); });
    return shown;
}

int64_t FolderNavigatorViewModel::currentTotalSize() const {
    int64_t total = 0;
    for (const Entry& entry : *entries_) total += entry.sizeBytes;
    return total;
}

// 30 of 120 gives 0.25; a total of 0, as at the start of a listing, gives 0 instead of a division
// by zero.
double FolderNavigatorViewModel::scanFraction() const {
    if (scanTotal_ < 1) return 0;
    return static_cast<double>(scanCompleted_) / static_cast<double>(scanTotal_);
}

std::vector<BreadcrumbItem> FolderNavigatorViewModel::breadcrumb() const {
    if (!rootURL_ || !currentURL_) return {};
    const FilePath root = rootURL_->standardized();
    const std::vector<std::string> rootComponents = root.components();
    const std::vector<std::string> currentComponents = currentURL_->standardized().components();

    std::vector<BreadcrumbItem> items;
    // The root item keeps the path as it was opened, not the standardized one, so that it compares
    // equal to the current folder and the history entries in navigateViaBreadcrumb().
    items.push_back({DisplayText::of(rootURL_->lastComponent()), *rootURL_});
    // Only the numbers of components are compared: the current folder is reached from the root
    // by entering folders, so its first components are the root's.
    FilePath built = root;
    // With root photos and current folder photos/2023/summer, the loop adds 2023 and then summer,
    // each with its full path, giving three items.
    for (std::size_t i = rootComponents.size(); i < currentComponents.size(); ++i) {
        built = built.appending(currentComponents[i]);
        items.push_back({DisplayText::of(currentComponents[i]), built});
    }
    return items;
}

// ---- Operations -------------------------------------------------------------------------------

void FolderNavigatorViewModel::handleImport(const FolderChoice& choice) { opener_.handleImport(choice); }

void FolderNavigatorViewModel::open(const FilePath& root) { opener_.open(root); }

// The steps back belong to the former root, so they go before the new one is listed.
void FolderNavigatorViewModel::openRoot(const FilePath& root) {
    setRootURL(root);
    history_.clear();
    emit historyChanged();
    navigate(root, true);
}

void FolderNavigatorViewModel::activate(const Entry& entry) {
    if (!entry.isDirectory) {
        Platform::current().reveal(entry.url);
        return;
    }
    // The folder being left is recorded before navigate() replaces currentURL_.
    if (currentURL_) {
        history_.push_back(*currentURL_);
        emit historyChanged();
    }
    navigate(entry.url, true);
}

// The step is removed before the signal, so listeners already see the shorter history. navigate()
// never touches history_; its callers keep it.
void FolderNavigatorViewModel::goBack() {
    std::optional<FilePath> previous;
    if (!history_.empty()) {
        previous = std::move(history_.back());
        history_.pop_back();
    }
    emit historyChanged();
    if (previous) navigate(*previous, true);
}

void FolderNavigatorViewModel::navigateViaBreadcrumb(const FilePath& url) {
    if (!currentURL_ || url == *currentURL_) return;
    const auto found = std::find(history_.rbegin(), history_.rend(), url);
    if (found != history_.rend()) {
        // Going to a folder already passed rewinds to it. With history A, B, C and D shown,
        // choosing B finds its latest occurrence and erases B and C; A remains, so going back from
        // B leads to A. The reverse iterator's base() points one past the match, hence std::prev.
        history_.erase(std::prev(found.base()), history_.end());
    } else {
        // A folder not in the history counts as a new step, so going back returns to the one left.
        history_.push_back(*currentURL_);
    }
    emit historyChanged();
    navigate(url, true);
}

void FolderNavigatorViewModel::refreshCurrent() {
    if (!currentURL_) return;
    const FilePath folder = *currentURL_;
    // Drops the stored listing as well as bypassing it, so a refresh cancelled halfway does not
    // bring the old sizes back.
    invalidation_(folder);
    navigate(folder, false);
}

void FolderNavigatorViewModel::cancelScan() {
    if (!state_.isScanning()) return;
    // Once the receiver is gone finishScan() will not run, so the state is settled here. The
    // entries received so far stay in the list.
    scanTask_.reset();
    setState(State::loaded());
}

void FolderNavigatorViewModel::deleteSelected(const std::unordered_set<FilePath>& urls, bool permanently) {
    if (batch_->isRunning() || !currentURL_) return;
    // Entries are handed over twice: as they are now, and through a callback that reads them again
    // later, since the list can change while the batch runs. Listing number and folder are
    // captured by value to keep the starting point.
    startDeletion(
        *batch_, entries_, urls, permanently, rootURL_, opener_.batchAccess(), [this] { return entries_; },
        [this, listing = listingNumber_, folder = *currentURL_](DeletionOutcome outcome) {
            finishDeletion(std::move(outcome), listing, folder);
        });
}

void FolderNavigatorViewModel::finishDeletion(DeletionOutcome outcome, uint64_t listing,
                                              const FilePath& folder) {
    // A listing still running (of this folder or another) may list these items again.
    if (scanTask_ && !scanTask_->hasEnded()) {
        // Snapshots replace the whole list, so without this the next one could bring deleted items
        // back.
        for (const FilePath& path : outcome.removed) scanDeletions_.add(path);
    }
    setEntries(std::move(outcome.entries));
    setStatusMessage(std::move(outcome.message));
    // Nothing removed: the earlier undo still holds. Shown in another folder since, the list is not
    // the one the record would go back into.
    if (!outcome.removed.empty() && listing == listingNumber_) setUndoable(std::move(outcome.undoable));
    forgetListingsOfBatch(folder);
}

void FolderNavigatorViewModel::undoDeletion() {
    if (!undoable_ || batch_->isRunning() || !currentURL_) return;
    // A record is used once, whatever comes of it: it goes as its undo starts.
    UndoableDeletion record = std::move(*undoable_);
    // A moved-from optional still holds a value; it has to be cleared for the record to count as
    // used.
    setUndoable(std::nullopt);
    startRestore(
        *batch_, entries_, std::move(record), opener_.batchAccess(), [this] { return entries_; },
        [this, listing = listingNumber_, folder = *currentURL_](RestoreOutcome outcome) {
            finishRestore(std::move(outcome), listing, folder);
        });
}

void FolderNavigatorViewModel::finishRestore(RestoreOutcome restored, uint64_t listing,
                                             const FilePath& folder) {
    // What came back may be listed again by the running listing.
    if (!scanDeletions_.empty()) {
        // Paths that are back on disk leave the filter, or apply() would go on hiding them.
        for (const FilePath& path : restored.restored) scanDeletions_.restore(path);
    }
    // The entries go back into their own folder's list only.
    if (listing == listingNumber_) setEntries(std::move(restored.entries));
    setStatusMessage(std::move(restored.message));
    forgetListingsOfBatch(folder);
}

void FolderNavigatorViewModel::forgetListingsOfBatch(const FilePath& folder) {
    // The running listing may store its result after the invalidation below, so finishScan() is
    // told to invalidate once more.
    if (scanTask_ && !scanTask_->hasEnded()) changedDuringListing_ = true;
    // Covers the folder where the batch began, those visited while it ran and the one shown now.
    // Starting in A, then going to B and back to A gives A, B, A, A; the set reduces that to one
    // invalidation each for A and B. The exchange empties the visited list for the next batch.
    std::vector<FilePath> folders{folder};
    for (FilePath& visited : std::exchange(listedDuringBatch_, {})) folders.push_back(std::move(visited));
    if (currentURL_) folders.push_back(*currentURL_);
    std::unordered_set<FilePath> done;
    for (const FilePath& each : folders) {
        if (done.insert(each).second) invalidation_(each);
    }
}

// The folder is taken by value because a caller may pass a path living inside the entries, which
// are cleared below.
void FolderNavigatorViewModel::navigate(FilePath folder, bool useCache) {
    scanTask_.reset();  // cancels the listing of the folder left, whose snapshots never arrive
    // From here on, a batch started earlier no longer matches and cannot put its undo record or
    // restored entries into this folder.
    ++listingNumber_;
    if (batch_->isRunning()) listedDuringBatch_.push_back(folder);
    scanDeletions_.clear();
    changedDuringListing_ = false;
    setCurrentURL(folder);
    setState(State::scanning());
    setEntries({});
    setScanCompleted(0);
    setScanTotal(0);
    setUndoable(std::nullopt);
    scanTask_ = std::make_unique<StreamReceiver<FileScanner::ScanProgress>>(
        streamSource_(folder, useCache),
        [this](FileScanner::ScanProgress snapshot) { apply(std::move(snapshot)); },
        [this, folder] { finishScan(folder); }, true);
}

void FolderNavigatorViewModel::apply(FileScanner::ScanProgress snapshot) {
    // Each snapshot is filtered anew, as it may still contain items deleted since the listing
    // began.
    setEntries(scanDeletions_.filter(std::move(snapshot.entries)));
    setScanCompleted(snapshot.completed);
    setScanTotal(snapshot.total);
}

// Runs when the stream ends, whether it succeeded or failed; the receiver is still held, so its
// failure can be read.
void FolderNavigatorViewModel::finishScan(const FilePath& folder) {
    // The listing may have stored what it measured before the disk changed under it.
    if (changedDuringListing_) {
        changedDuringListing_ = false;
        invalidation_(folder);
    }
    if (std::optional<QString> failure = scanTask_->failure()) {
        setEntries({});  // a listing cut short is not the folder's
        setState(State::error(*failure));
        return;
    }
    setState(State::loaded());
}

// Only the cache is dropped: the list shown stays, and the next visit measures again.
void FolderNavigatorViewModel::invalidateCurrent() {
    if (currentURL_) invalidation_(*currentURL_);
}

// ---- Change-only setters ----------------------------------------------------------------------

void FolderNavigatorViewModel::setSearchText(const QString& text) {
    // Only the text changes here; entries_ stays complete and filteredEntries() applies the search
    // when read.
    if (assignChanged(searchText_, text)) emit searchTextChanged();
}

void FolderNavigatorViewModel::setState(State state) {
    if (assignChanged(state_, std::move(state))) emit stateChanged();
}

void FolderNavigatorViewModel::setEntries(std::vector<Entry> entries) {
    // An equal list sends no signal, so a snapshot that changes nothing costs the listeners
    // nothing.
    if (assignChanged(entries_, std::move(entries))) emit entriesChanged();
}

void FolderNavigatorViewModel::setRootURL(std::optional<FilePath> url) {
    if (assignChanged(rootURL_, std::move(url))) emit rootURLChanged();
}

void FolderNavigatorViewModel::setCurrentURL(std::optional<FilePath> url) {
    if (assignChanged(currentURL_, std::move(url))) emit currentURLChanged();
}

void FolderNavigatorViewModel::setScanCompleted(int64_t count) {
    if (assignChanged(scanCompleted_, count)) emit scanCompletedChanged();
}

void FolderNavigatorViewModel::setScanTotal(int64_t count) {
    if (assignChanged(scanTotal_, count)) emit scanTotalChanged();
}

void FolderNavigatorViewModel::setStatusMessage(std::optional<QString> message) {
    if (assignChanged(statusMessage_, std::move(message))) emit statusMessageChanged();
}

// An undo record has no equality: every assignment notifies.
void FolderNavigatorViewModel::setUndoable(std::optional<UndoableDeletion> record) {
    undoable_ = std::move(record);
    // Clearing a record that was already absent signals too, as happens on each navigate().
    emit undoableChanged();
}

}  // namespace quillmere
