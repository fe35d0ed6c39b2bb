#include "app/FolderSearchViewModel.h"

#include "app/ChangeOnly.h"
#include "app/DisplayText.h"
#include "app/Platform.h"
#include "app/RecentFolders.h"

namespace quillmere {

FolderSearchViewModel::FolderSearchViewModel(QObject* parent)
    : QObject(parent), source_(&FileScanner::findDirectoriesStream) {}

void FolderSearchViewModel::setStreamSource(StreamSource source) { source_ = std::move(source); }

std::vector<Entry> FolderSearchViewModel::filteredEntries() const {
    if (searchText_.isEmpty()) return entries_;
    const QString needle = searchText_.toLower();
    std::vector<Entry> shown;
    for (const Entry& entry : entries_) {
        if (DisplayText::of(entry.url).toLower().contains(needle)) shown.push_back(entry);
    }
    return shown;
}

int64_t FolderSearchViewModel::totalSize() const {
    int64_t total = 0;
    for (const Entry& entry : entries_) total += entry.sizeBytes;
    return total;
}

double FolderSearchViewModel::scanFraction() const {
    return scanTotal_ < 1 ? 0.0 : double(scanCompleted_) / double(scanTotal_);
}

void FolderSearchViewModel::setSearchText(const QString& text) {
    if (assignChanged(searchText_, text)) emit searchTextChanged();
}

void FolderSearchViewModel::handleImport(const FolderChoice& choice) {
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

void FolderSearchViewModel::open(const FilePath& root) {
    scopedRoot_.reset();
    scopedRoot_.emplace(root);
    if (!scopedRoot_->isActive()) scopedRoot_.reset();  // a refused access still opens the folder
    rootURL_ = root;
    setStatusMessage(std::nullopt);
    RecentFolders::shared().add(root);
    scan();
}

void FolderSearchViewModel::scan() {
    if (!rootURL_) return;
    const std::set<std::string> names = searchedNames();
    scan_.reset();  // the old search stops here and never calls back
    deletions_.clear();
    setState(ToolState::scanning());
    setEntries({});
    setScanCompleted(0);
    setScanTotal(0);
    setIsDiscovering(true);
    setUndoable(std::nullopt);
    scan_ = std::make_unique<StreamReceiver<FileScanner::ScanProgress>>(
        source_(names, *rootURL_), [this](FileScanner::ScanProgress snapshot) { apply(std::move(snapshot)); },
        [this] { complete(); },
        /*deliverNewestOnly=*/true);
}

void FolderSearchViewModel::apply(FileScanner::ScanProgress snapshot) {
    setEntries(deletions_.filter(std::move(snapshot.entries)));
    setScanCompleted(snapshot.completed);
    setScanTotal(snapshot.total);
    setIsDiscovering(snapshot.isDiscovering);
}

void FolderSearchViewModel::complete() {
    setIsDiscovering(false);
    setState(ToolState::loaded());
}

void FolderSearchViewModel::cancelScan() {
    if (!state_.isScanning()) return;
    scan_.reset();
    setIsDiscovering(false);
    setState(ToolState::loaded());
}

void FolderSearchViewModel::withScope(const std::function<void()>& body) {
    std::optional<FolderAccessScope> temporary;
    if (!scopedRoot_ && rootURL_) temporary.emplace(*rootURL_);
    body();
}

void FolderSearchViewModel::deleteSelected(const std::unordered_set<FilePath>& urls, bool permanently) {
    withScope([&] {
        std::optional<DeletionOutcome> outcome = applyDeletion(entries_, urls, permanently);
        if (!outcome) return;
        deletions_.addRemoved(entries_, outcome->entries);
        setEntries(std::move(outcome->entries));
        setStatusMessage(std::move(outcome->message));
        setUndoable(std::move(outcome->undoable));
    });
}

void FolderSearchViewModel::undoDeletion() {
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

void FolderSearchViewModel::setState(ToolState state) {
    if (assignChanged(state_, std::move(state))) emit stateChanged();
}

void FolderSearchViewModel::setEntries(std::vector<Entry> entries) {
    if (assignChanged(entries_, std::move(entries))) emit entriesChanged();
}

void FolderSearchViewModel::setScanCompleted(int64_t completed) {
    if (assignChanged(scanCompleted_, completed)) emit scanCompletedChanged();
}

void FolderSearchViewModel::setScanTotal(int64_t total) {
    if (assignChanged(scanTotal_, total)) emit scanTotalChanged();
}

void FolderSearchViewModel::setIsDiscovering(bool discovering) {
    if (assignChanged(isDiscovering_, discovering)) emit isDiscoveringChanged();
}

void FolderSearchViewModel::setStatusMessage(std::optional<QString> message) {
    if (assignChanged(statusMessage_, std::move(message))) emit statusMessageChanged();
}

void FolderSearchViewModel::setUndoable(std::optional<UndoableDeletion> undoable) {
    // No equality: every assignment notifies.
    undoable_ = std::move(undoable);
    emit undoableChanged();
}

}  // namespace quillmere
