#include "app/Tools/NodeModules/NodeModulesViewModel.h"

#include <chrono>

#include "app/ChangeOnly.h"
#include "app/DisplayText.h"
#include "app/Platform.h"
#include "app/RecentFolders.h"
#include "app/Settings.h"

namespace quillmere {

namespace {

AgeThreshold storedThreshold() {
    return AgeThreshold::fromRawValue(Settings::nodeModulesThreshold()).value_or(AgeThreshold::oneMonth);
}

}  // namespace

NodeModulesViewModel::NodeModulesViewModel(QObject* parent)
    : QObject(parent),
      threshold_(storedThreshold()),
      source_(&FileScanner::findNodeModulesStream),
      clock_([] { return std::chrono::system_clock::now(); }) {}

void NodeModulesViewModel::setStreamSource(StreamSource source) { source_ = std::move(source); }

void NodeModulesViewModel::setClock(Clock clock) { clock_ = std::move(clock); }

Entry::Date NodeModulesViewModel::now() const { return clock_(); }

std::vector<Entry> NodeModulesViewModel::filteredEntries() const {
    if (searchText_.isEmpty()) return entries_;
    const QString needle = searchText_.toLower();
    std::vector<Entry> shown;
    for (const Entry& entry : entries_) {
        if (DisplayText::of(entry.url).toLower().contains(needle)) shown.push_back(entry);
    }
    return shown;
}

int64_t NodeModulesViewModel::totalSize() const {
    int64_t total = 0;
    for (const Entry& entry : entries_) total += entry.sizeBytes;
    return total;
}

double NodeModulesViewModel::scanFraction() const {
    return scanTotal_ < 1 ? 0.0 : double(scanCompleted_) / double(scanTotal_);
}

bool NodeModulesViewModel::isOld(const Entry& entry, Entry::Date reference) const {
    return threshold_.isOld(entry.modifiedAt, reference);
}

std::vector<Entry> NodeModulesViewModel::oldEntries() const {
    const Entry::Date reference = now();  // one moment for the whole list
    std::vector<Entry> old;
    for (const Entry& entry : entries_) {
        if (isOld(entry, reference)) old.push_back(entry);
    }
    return old;
}

int64_t NodeModulesViewModel::oldTotalSize() const {
    int64_t total = 0;
    for (const Entry& entry : oldEntries()) total += entry.sizeBytes;
    return total;
}

void NodeModulesViewModel::setSearchText(const QString& text) {
    if (assignChanged(searchText_, text)) emit searchTextChanged();
}

void NodeModulesViewModel::setThreshold(AgeThreshold threshold) {
    if (assignChanged(threshold_, threshold)) emit thresholdChanged();
    Settings::setNodeModulesThreshold(threshold_.rawValue());
}

void NodeModulesViewModel::handleImport(const FolderChoice& choice) {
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

void NodeModulesViewModel::open(const FilePath& root) {
    scopedRoot_.reset();
    scopedRoot_.emplace(root);
    if (!scopedRoot_->isActive()) scopedRoot_.reset();  // a refused access still opens the folder
    rootURL_ = root;
    setStatusMessage(std::nullopt);
    RecentFolders::shared().add(root);
    scan();
}

void NodeModulesViewModel::scan() {
    if (!rootURL_) return;
    scan_.reset();  // the old search stops here and never calls back
    deletions_.clear();
    setState(ToolState::scanning());
    setEntries({});
    setScanCompleted(0);
    setScanTotal(0);
    setIsDiscovering(true);
    setUndoable(std::nullopt);
    scan_ = std::make_unique<StreamReceiver<FileScanner::ScanProgress>>(
        source_(*rootURL_), [this](FileScanner::ScanProgress snapshot) { apply(std::move(snapshot)); },
        [this] { complete(); }, /*deliverNewestOnly=*/true);
}

void NodeModulesViewModel::apply(FileScanner::ScanProgress snapshot) {
    setEntries(deletions_.filter(std::move(snapshot.entries)));
    setScanCompleted(snapshot.completed);
    setScanTotal(snapshot.total);
    setIsDiscovering(snapshot.isDiscovering);
}

void NodeModulesViewModel::complete() {
    setIsDiscovering(false);
    setState(ToolState::loaded());
}

void NodeModulesViewModel::cancelScan() {
    if (!state_.isScanning()) return;
    scan_.reset();
    setIsDiscovering(false);
    setState(ToolState::loaded());
}

void NodeModulesViewModel::withScope(const std::function<void()>& body) {
    std::optional<FolderAccessScope> temporary;
    if (!scopedRoot_ && rootURL_) temporary.emplace(*rootURL_);
    body();
}

void NodeModulesViewModel::deleteSelected(const std::unordered_set<FilePath>& urls, bool permanently) {
    withScope([&] {
        std::optional<DeletionOutcome> outcome = applyDeletion(entries_, urls, permanently);
        if (!outcome) return;
        deletions_.addRemoved(entries_, outcome->entries);
        setEntries(std::move(outcome->entries));
        setStatusMessage(std::move(outcome->message));
        setUndoable(std::move(outcome->undoable));
    });
}

void NodeModulesViewModel::undoDeletion() {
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

void NodeModulesViewModel::setState(ToolState state) {
    if (assignChanged(state_, std::move(state))) emit stateChanged();
}

void NodeModulesViewModel::setEntries(std::vector<Entry> entries) {
    if (assignChanged(entries_, std::move(entries))) emit entriesChanged();
}

void NodeModulesViewModel::setScanCompleted(int64_t completed) {
    if (assignChanged(scanCompleted_, completed)) emit scanCompletedChanged();
}

void NodeModulesViewModel::setScanTotal(int64_t total) {
    if (assignChanged(scanTotal_, total)) emit scanTotalChanged();
}

void NodeModulesViewModel::setIsDiscovering(bool discovering) {
    if (assignChanged(isDiscovering_, discovering)) emit isDiscoveringChanged();
}

void NodeModulesViewModel::setStatusMessage(std::optional<QString> message) {
    if (assignChanged(statusMessage_, std::move(message))) emit statusMessageChanged();
}

void NodeModulesViewModel::setUndoable(std::optional<UndoableDeletion> undoable) {
    // No equality: every assignment notifies.
    undoable_ = std::move(undoable);
    emit undoableChanged();
}

}  // namespace quillmere
