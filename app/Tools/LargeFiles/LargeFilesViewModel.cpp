#include "app/Tools/LargeFiles/LargeFilesViewModel.h"

#include <array>

#include "app/ChangeOnly.h"
#include "app/DisplayText.h"
#include "app/Platform.h"
#include "app/RecentFolders.h"
#include "app/Settings.h"

namespace quillmere {

namespace {
constexpr std::array<int64_t, 4> limits{50, 100, 250, 500};
}

std::span<const int64_t> LargeFilesViewModel::limitOptions() { return limits; }

LargeFilesViewModel::LargeFilesViewModel(QObject* parent)
    : QObject(parent), limit_(Settings::largeFilesLimit()), source_(&FileScanner::findLargestFilesStream) {}

void LargeFilesViewModel::setStreamSource(StreamSource source) { source_ = std::move(source); }

std::vector<Entry> LargeFilesViewModel::filteredEntries() const {
    if (searchText_.isEmpty()) return entries_;
    const QString needle = searchText_.toLower();
    std::vector<Entry> shown;
    for (const Entry& entry : entries_) {
        if (DisplayText::of(entry.url).toLower().contains(needle)) shown.push_back(entry);
    }
    return shown;
}

int64_t LargeFilesViewModel::totalSize() const {
    int64_t total = 0;
    for (const Entry& entry : entries_) total += entry.sizeBytes;
    return total;
}

void LargeFilesViewModel::setSearchText(const QString& text) {
    if (assignChanged(searchText_, text)) emit searchTextChanged();
}

void LargeFilesViewModel::setLimit(int64_t limit) {
    if (!assignChanged(limit_, limit)) return;
    emit limitChanged();
    Settings::setLargeFilesLimit(limit_);
    if (rootURL_) scan();
}

void LargeFilesViewModel::handleImport(const FolderChoice& choice) {
    if (choice.error) {
        setState(ToolState::error(QStringLiteral("Sélection impossible : ") + *choice.error));
        return;
    }
    if (choice.folders.empty()) {
        setState(ToolState::error(QStringLiteral("Aucun dossier sélectionné.")));
        return;
    }
    open(choice.folders.front());
}

void LargeFilesViewModel::open(const FilePath& root) {
    scopedRoot_.reset();
    scopedRoot_.emplace(root);
    if (!scopedRoot_->isActive()) scopedRoot_.reset();  // a refused access still opens the folder
    rootURL_ = root;
    setStatusMessage(std::nullopt);
    RecentFolders::shared().add(root);
    scan();
}

void LargeFilesViewModel::scan() {
    if (!rootURL_) return;
    scan_.reset();  // the old walk stops here and never calls back
    deletions_.clear();
    setState(ToolState::scanning());
    setEntries({});
    setScanCompleted(0);
    setIsDiscovering(true);
    setUndoable(std::nullopt);
    scan_ = std::make_unique<StreamReceiver<FileScanner::ScanProgress>>(
        source_(*rootURL_, limit_),
        [this](FileScanner::ScanProgress snapshot) { apply(std::move(snapshot)); }, [this] { complete(); },
        /*deliverNewestOnly=*/true);
}

void LargeFilesViewModel::apply(FileScanner::ScanProgress snapshot) {
    setEntries(deletions_.filter(std::move(snapshot.entries)));
    setScanCompleted(snapshot.completed);
    setIsDiscovering(snapshot.isDiscovering);
}

void LargeFilesViewModel::complete() {
    setIsDiscovering(false);
    setState(ToolState::loaded());
}

void LargeFilesViewModel::cancelScan() {
    if (!state_.isScanning()) return;
    scan_.reset();
    setIsDiscovering(false);
    setState(ToolState::loaded());
}

void LargeFilesViewModel::withScope(const std::function<void()>& body) {
    std::optional<FolderAccessScope> temporary;
    if (!scopedRoot_ && rootURL_) temporary.emplace(*rootURL_);
    body();
}

void LargeFilesViewModel::deleteSelected(const std::unordered_set<FilePath>& urls, bool permanently) {
    withScope([&] {
        std::optional<DeletionOutcome> outcome = applyDeletion(entries_, urls, permanently);
        if (!outcome) return;
        deletions_.addRemoved(entries_, outcome->entries);
        setEntries(std::move(outcome->entries));
        setStatusMessage(std::move(outcome->message));
        setUndoable(std::move(outcome->undoable));
    });
}

void LargeFilesViewModel::undoDeletion() {
    if (!undoable_) return;
    withScope([&] {
        RestoreOutcome restored = applyRestore(*undoable_, entries_);
        std::unordered_set<FilePath> listed;
        for (const Entry& entry : restored.entries) listed.insert(entry.url);
        for (const Entry& entry : undoable_->entries) {
            if (listed.contains(entry.url)) deletions_.restore(entry.url);
        }
        setEntries(std::move(restored.entries));
        setStatusMessage(std::move(restored.message));
    });
    setUndoable(std::nullopt);
}

void LargeFilesViewModel::setState(ToolState state) {
    if (assignChanged(state_, std::move(state))) emit stateChanged();
}

void LargeFilesViewModel::setEntries(std::vector<Entry> entries) {
    if (assignChanged(entries_, std::move(entries))) emit entriesChanged();
}

void LargeFilesViewModel::setScanCompleted(int64_t completed) {
    if (assignChanged(scanCompleted_, completed)) emit scanCompletedChanged();
}

void LargeFilesViewModel::setIsDiscovering(bool discovering) {
    if (assignChanged(isDiscovering_, discovering)) emit isDiscoveringChanged();
}

void LargeFilesViewModel::setStatusMessage(std::optional<QString> message) {
    if (assignChanged(statusMessage_, std::move(message))) emit statusMessageChanged();
}

void LargeFilesViewModel::setUndoable(std::optional<UndoableDeletion> undoable) {
    // No equality: every assignment notifies.
    undoable_ = std::move(undoable);
    emit undoableChanged();
}

}  // namespace quillmere
