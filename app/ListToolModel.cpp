/*
 * Turns the scan of one folder into properties that views observe. open() records the folder and
 * calls scan(), which resets everything and starts a receiver; each snapshot then replaces the
 * list in apply(), and complete() settles the final state. Deletion and undo edit the current list
 * and deletions_ together, because a snapshot arriving later is filtered through deletions_ and
 * would otherwise bring removed entries back.
 */
#include "app/ListToolModel.h"

#include <array>

#include "app/ChangeOnly.h"
#include "app/DisplayText.h"
#include "app/Platform.h"
#include "app/RecentFolders.h"

namespace quillmere {

ListToolModel::ListToolModel(QObject* parent) : QObject(parent) {}

std::span<const ListToolModel::ChangeSignal> ListToolModel::changeSignals() {
    // Static storage keeps the returned span valid after the call.
    static constexpr std::array<ChangeSignal, 7> all{
        &ListToolModel::stateChanged,         &ListToolModel::entriesChanged,
        &ListToolModel::scanCompletedChanged, &ListToolModel::isDiscoveringChanged,
        &ListToolModel::statusMessageChanged, &ListToolModel::undoableChanged,
        &ListToolModel::searchTextChanged};
    return all;
}

std::vector<Entry> ListToolModel::filteredEntries() const {
    if (searchText_.isEmpty()) return entries_;
    // Both sides are lowered, so case does not matter, and the match is against the path as
    // displayed.
    const QString needle = searchText_.toLower();
    std::vector<Entry> shown;
    for (const Entry& entry : entries_) {
        if (DisplayText::of(entry.url).toLower().contains(needle)) shown.push_back(entry);
    }
    return shown;
}

int64_t ListToolModel::totalSize() const {
    int64_t total = 0;
    for (const Entry& entry : entries_) total += entry.sizeBytes;
    return total;
}

void ListToolModel::setSearchText(const QString& text) {
    if (assignChanged(searchText_, text)) emit searchTextChanged();
}

void ListToolModel::handleImport(const FolderChoice& choice) {
    if (const std::optional<QString> failure = choice.failure()) {
        setState(ToolState::error(*failure));
        return;
    }
    // Only the first folder is opened; a choice without a failure must hold at least one, since
    // front() on an empty list is undefined.
    open(choice.folders.front());
}

void ListToolModel::open(const FilePath& root) {
    scopedRoot_.reset();
    scopedRoot_.emplace(root);
    // An empty scopedRoot_ also makes withScope() request access anew around each deletion or
    // undo.
    if (!scopedRoot_->isActive()) scopedRoot_.reset();  // a refused access still opens the folder
    rootURL_ = root;
    setStatusMessage(std::nullopt);
    RecentFolders::shared().add(root);
    scan();
}

void ListToolModel::scan() {
    if (!rootURL_) return;
    // This must precede the resets below, or a late snapshot of the old folder could refill the
    // list.
    scan_.reset();  // the old scan stops here and never calls back
    deletions_.clear();
    // The state changes before the list empties, so observers of the empty list already see a scan
    // running rather than a finished, empty folder.
    setState(ToolState::scanning());
    setEntries({});
    setScanCompleted(0);
    resetCounts();
    setIsDiscovering(true);
    setUndoable(std::nullopt);
    // Deliveries come through queued calls, so scan_ is assigned by the time complete() reads it.
    // Skipping to the newest snapshot loses nothing because each one replaces the whole list.
    scan_ = std::make_unique<StreamReceiver<FileScanner::ScanProgress>>(
        startScan(*rootURL_), [this](FileScanner::ScanProgress snapshot) { apply(std::move(snapshot)); },
        [this] { complete(); },
        /*deliverNewestOnly=*/true);
}

void ListToolModel::apply(FileScanner::ScanProgress snapshot) {
    setEntries(deletions_.filter(std::move(snapshot.entries)));
    setScanCompleted(snapshot.completed);
    applyCounts(snapshot);
    setIsDiscovering(snapshot.isDiscovering);
}

void ListToolModel::complete() {
    setIsDiscovering(false);
    if (std::optional<QString> failure = scan_->failure()) {
        setEntries({});  // a list cut short is not the folder's
        setState(ToolState::error(*failure));
        return;
    }
    setState(ToolState::loaded());
}

void ListToolModel::cancelScan() {
    // Without this check, a cancel while idle or after an error would turn that state into loaded.
    // The entries received so far are kept.
    if (!state_.isScanning()) return;
    scan_.reset();
    setIsDiscovering(false);
    setState(ToolState::loaded());
}

void ListToolModel::withScope(const std::function<void()>& body) {
    std::optional<FolderAccessScope> temporary;
    // The temporary access lasts until body() returns; with no folder open, the body runs without
    // one.
    if (!scopedRoot_ && rootURL_) temporary.emplace(*rootURL_);
    body();
}

void ListToolModel::deleteSelected(const std::unordered_set<FilePath>& urls, bool permanently) {
    withScope([&] {
        std::optional<DeletionOutcome> outcome = applyDeletion(entries_, urls, permanently);
        // No outcome leaves the list, the message and the earlier undo as they were.
        if (!outcome) return;
        // This compares the list before the deletion with the one after it, so it has to run
        // before setEntries() replaces the first and moves the second away.
        deletions_.addRemoved(entries_, outcome->entries);
        setEntries(std::move(outcome->entries));
        setStatusMessage(std::move(outcome->message));
        setUndoable(std::move(outcome->undoable));
    });
}

void ListToolModel::undoDeletion() {
    if (!undoable_) return;
    withScope([&] {
        RestoreOutcome restored = applyRestore(*undoable_, entries_);
        std::unordered_set<FilePath> listed;
        for (const Entry& entry : restored.entries) listed.insert(entry.url);
        for (const Entry& entry : undoable_->entries) {
            // Only entries that are back in the list stop being filtered. If two of three deleted
            // files return, the third stays hidden from later snapshots.
            if (listed.contains(entry.url)) deletions_.restore(entry.url);
        }
        setEntries(std::move(restored.entries));
        setStatusMessage(std::move(restored.message));
    });
    // Cleared last because the body reads undoable_; an undo is offered once, even if some entries
    // did not come back.
    setUndoable(std::nullopt);
}

void ListToolModel::setState(ToolState state) {
    if (assignChanged(state_, std::move(state))) emit stateChanged();
}

void ListToolModel::setEntries(std::vector<Entry> entries) {
    if (assignChanged(entries_, std::move(entries))) emit entriesChanged();
}

void ListToolModel::setScanCompleted(int64_t completed) {
    if (assignChanged(scanCompleted_, completed)) emit scanCompletedChanged();
}

void ListToolModel::setIsDiscovering(bool discovering) {
    if (assignChanged(isDiscovering_, discovering)) emit isDiscoveringChanged();
}

void ListToolModel::setStatusMessage(std::optional<QString> message) {
    if (assignChanged(statusMessage_, std::move(message))) emit statusMessageChanged();
}

void ListToolModel::setUndoable(std::optional<UndoableDeletion> undoable) {
    // No equality: every assignment notifies.
    undoable_ = std::move(undoable);
    emit undoableChanged();
}

}  // namespace quillmere
