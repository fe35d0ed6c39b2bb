/*
 * Runs the scan, search, deletion and undo behind a list tool and signals each change to the view.
 * Opening a folder leads to scan(), whose receiver feeds snapshots to apply() and ends in
 * finishScan(). Deletions and undos share one batch, so one refuses to start while the other runs,
 * and their results come back through finishDeletion() and finishRestore(). Both compare the scan
 * number they started under with the current one, because a new scan may have replaced the list in
 * the meantime.
 */
#include "app/ListTool/ListToolViewModel.h"

#include <array>

#include "app/ListTool/ChangeOnly.h"
#include "app/Platform/Platform.h"
#include "app/Style/DisplayText.h"

namespace quillmere {

ListToolViewModel::ListToolViewModel(StartScan startScan, QObject* parent)
    : QObject(parent),
      startScan_(std::move(startScan)),
      opener_([this](const QString& message) { setState(ToolState::error(message)); },
              [this](const FilePath&) {
                  // A message about the previous folder would be out of place, so it goes before
                  // the new scan starts.
                  setStatusMessage(std::nullopt);
                  scan();
              }),
      batch_(new DeletionBatch(this)) {
    connect(batch_, &DeletionBatch::progressChanged, this, &ListToolViewModel::deletionProgressChanged);
}

std::span<const ListToolViewModel::ChangeSignal> ListToolViewModel::changeSignals() {
    // Static, because the returned span only points at the array. A new property signal must be
    // added here, or views that connect through this list will not sync on it.
    static constexpr std::array<ChangeSignal, 8> all{
        &ListToolViewModel::stateChanged,         &ListToolViewModel::entriesChanged,
        &ListToolViewModel::scanCompletedChanged, &ListToolViewModel::scanTotalChanged,
        &ListToolViewModel::isDiscoveringChanged, &ListToolViewModel::statusMessageChanged,
        &ListToolViewModel::undoableChanged,      &ListToolViewModel::searchTextChanged};
    return all;
}

// Both sides are lower-cased, so a search for "PDF" finds a path that ends in "report.pdf". The
// result is a separate copy, which later snapshots do not alter.
std::vector<Entry> ListToolViewModel::filteredEntries() const {
    if (searchText_.isEmpty()) return *entries_;
    const QString needle = searchText_.toLower();
    std::vector<Entry> shown;
    for (const Entry& entry : *entries_) {
        if (DisplayText::of(entry.url).toLower().contains(needle)) shown.push_back(entry);
    }
    return shown;
}

double ListToolViewModel::scanFraction() const {
    // The total is 0 when a scan starts, so this check also prevents a division by zero. 30 of 120
    // gives 0.25.
    return scanTotal_ < 1 ? 0.0 : double(scanCompleted_) / double(scanTotal_);
}

int64_t ListToolViewModel::totalSize() const {
    int64_t total = 0;
    for (const Entry& entry : *entries_) total += entry.sizeBytes;
    return total;
}

void ListToolViewModel::setSearchText(const QString& text) {
    if (assignChanged(searchText_, text)) emit searchTextChanged();
}

void ListToolViewModel::handleImport(const FolderChoice& choice) { opener_.handleImport(choice); }

void ListToolViewModel::open(const FilePath& root) { opener_.open(root); }

void ListToolViewModel::scan() {
    if (!opener_.hasRoot()) return;
    // The old receiver must go before the resets below, or a late snapshot could refill the
    // emptied list.
    scanTask_.reset();  // the old scan stops here and never calls back
    ++scanNumber_;
    // These paths only matter to the snapshots of the scan that was running when they were
    // deleted.
    deletions_.clear();
    setState(ToolState::scanning());
    setEntries({});
    setScanCompleted(0);
    setScanTotal(0);
    setIsDiscovering(true);
    setUndoable(std::nullopt);
    // Skipping older snapshots loses nothing, because each one carries the full list so far and
    // apply() replaces the entries instead of adding to them.
    scanTask_ = std::make_unique<StreamReceiver<FileScanner::ScanProgress>>(
        startScan_(*opener_.rootURL()),
        [this](FileScanner::ScanProgress snapshot) { apply(std::move(snapshot)); }, [this] { finishScan(); },
        /*deliverNewestOnly=*/true);
}

void ListToolViewModel::apply(FileScanner::ScanProgress snapshot) {
    // With "/a/b" deleted during this scan, "/a/b" and "/a/b/c" are dropped from the snapshot
    // while "/a/bc" stays.
    setEntries(deletions_.filter(std::move(snapshot.entries)));
    setScanCompleted(snapshot.completed);
    setScanTotal(snapshot.total);
    setIsDiscovering(snapshot.isDiscovering);
}

void ListToolViewModel::finishScan() {
    setIsDiscovering(false);
    if (std::optional<QString> failure = scanTask_->failure()) {
        setEntries({});  // a list cut short is not the folder's
        setState(ToolState::error(*failure));
        return;
    }
    setState(ToolState::loaded());
}

void ListToolViewModel::cancelScan() {
    if (!state_.isScanning()) return;
    // Destroying the receiver means finishScan() will not run, so the two steps it would have
    // taken follow here.
    scanTask_.reset();
    setIsDiscovering(false);
    setState(ToolState::loaded());
}

void ListToolViewModel::deleteSelected(const std::unordered_set<FilePath>& urls, bool permanently) {
    if (batch_->isRunning()) return;
    // The batch gets the list as it is now, and also a function that reads entries_ later, since
    // snapshots may replace the list while the batch runs. The scan number is captured by value to
    // record which scan the deletion began under.
    startDeletion(
        *batch_, entries_, urls, permanently, opener_.rootURL(), opener_.batchAccess(),
        [this] { return entries_; },
        [this, scan = scanNumber_](DeletionOutcome outcome) { finishDeletion(std::move(outcome), scan); });
}

void ListToolViewModel::finishDeletion(DeletionOutcome outcome, uint64_t scan) {
    // A scan still running (this one or a newer) may list these items again.
    if (scanTask_ && !scanTask_->hasEnded()) {
        // Recorded before the list is set, so the next snapshot passing through apply() already
        // leaves these paths out.
        for (const FilePath& path : outcome.removed) deletions_.add(path);
    }
    setEntries(std::move(outcome.entries));
    setStatusMessage(std::move(outcome.message));
    // Nothing removed: the earlier undo still holds. A scan started since has a list of its own,
    // which no record of this deletion may be merged into.
    if (!outcome.removed.empty() && scan == scanNumber_) setUndoable(std::move(outcome.undoable));
}

void ListToolViewModel::undoDeletion() {
    if (!undoable_ || batch_->isRunning()) return;
    // A record is used once, whatever comes of it: it goes as its undo starts.
    UndoableDeletion record = std::move(*undoable_);
    // Moving the record out leaves the optional filled with an emptied value, and canUndo() would
    // stay true without this reset.
    setUndoable(std::nullopt);
    startRestore(
        *batch_, entries_, std::move(record), opener_.batchAccess(), [this] { return entries_; },
        [this, scan = scanNumber_](RestoreOutcome outcome) { finishRestore(std::move(outcome), scan); });
}

// An undo started under scan 4 that ends under scan 5 leaves the entries alone, but its message is
// still shown.
void ListToolViewModel::finishRestore(RestoreOutcome outcome, uint64_t scan) {
    // What came back may be listed again by the running scan.
    if (!deletions_.empty()) {
        // Otherwise apply() would go on removing the restored paths from every later snapshot of
        // this scan.
        for (const FilePath& path : outcome.restored) deletions_.restore(path);
    }
    // Under a newer scan the entries are that scan's to list.
    if (scan == scanNumber_) setEntries(std::move(outcome.entries));
    setStatusMessage(std::move(outcome.message));
}

void ListToolViewModel::setState(ToolState state) {
    // The signal goes out after the new value is stored, so a slot that reads the property sees
    // the new one. The setters below keep the same order.
    if (assignChanged(state_, std::move(state))) emit stateChanged();
}

void ListToolViewModel::setEntries(std::vector<Entry> entries) {
    if (assignChanged(entries_, std::move(entries))) emit entriesChanged();
}

void ListToolViewModel::setScanCompleted(int64_t completed) {
    if (assignChanged(scanCompleted_, completed)) emit scanCompletedChanged();
}

void ListToolViewModel::setScanTotal(int64_t total) {
    if (assignChanged(scanTotal_, total)) emit scanTotalChanged();
}

void ListToolViewModel::setIsDiscovering(bool discovering) {
    if (assignChanged(isDiscovering_, discovering)) emit isDiscoveringChanged();
}

void ListToolViewModel::setStatusMessage(std::optional<QString> message) {
    if (assignChanged(statusMessage_, std::move(message))) emit statusMessageChanged();
}

void ListToolViewModel::setUndoable(std::optional<UndoableDeletion> undoable) {
    // No equality: every assignment notifies.
    undoable_ = std::move(undoable);
    emit undoableChanged();
}

}  // namespace quillmere
