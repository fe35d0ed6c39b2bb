/*
 * Runs the duplicate search, deletes and restores copies, and holds what the screen shows. Opening
 * a folder or changing the minimum size leads to scan(), whose stream feeds apply() and ends in
 * finishScan(). deleteSelected() and undoDeletion() hand their file work to the one batch_, then
 * finishDeletion() and finishRestore() bring the results into the model. searchNumber_ tells a
 * finished batch whether the groups still come from the search it started under, and deletions_
 * passes on to a running search what was removed meanwhile.
 */
#include "app/Tools/Duplicates/DuplicatesViewModel.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <string_view>
#include <utility>

#include "app/ListTool/ChangeOnly.h"
#include "app/RemovalMessage.h"
#include "app/Settings.h"
#include "app/Style/DisplayText.h"
#include "app/Tools/Duplicates/DuplicateCopyCheck.h"
#include "core/TrashFolders.h"

namespace quillmere {

using DuplicateFinder::DuplicateProgress;

namespace {

// The groups without the copies that are `gone`, each group kept (with its id) only while two
// copies or more remain.
template <class Gone>
std::vector<DuplicateGroup> withoutRemoved(const std::vector<DuplicateGroup>& groups, const Gone& gone) {
    // With A and D gone, a group A, B, C stays as B, C, while a group D, E is dropped: E alone is
    // no longer a duplicate of anything.
    std::vector<DuplicateGroup> remaining;
    remaining.reserve(groups.size());
    for (const DuplicateGroup& group : groups) {
        DuplicateGroup kept(group.id, {});
        for (const Entry& copy : group.entries) {
            if (!gone(copy.url)) kept.entries.push_back(copy);
        }
        if (kept.entries.size() >= 2) remaining.push_back(std::move(kept));
    }
    return remaining;
}

}  // namespace

DuplicatesViewModel::DuplicatesViewModel(QObject* parent)
    : QObject(parent),
      minimumSize_(Settings::duplicatesMinSize()),
      opener_([this](const QString& message) { setState(State::error(message)); },
              [this](const FilePath&) {
                  // A newly opened folder starts with no message left from the previous one.
                  // scan() itself doesn't clear it, so a new search of the same folder keeps the
                  // last message.
                  setStatusMessage(std::nullopt);
                  scan();
              }),
      streamSource_([](const FilePath& under, int64_t minimumSize) {
          return DuplicateFinder::stream(under, minimumSize);
      }),
      batch_(new DeletionBatch(this)) {
    connect(batch_, &DeletionBatch::progressChanged, this, &DuplicatesViewModel::deletionProgressChanged);
}

DuplicatesViewModel::~DuplicatesViewModel() = default;

const std::vector<DuplicatesViewModel::SizeOption>& DuplicatesViewModel::sizeOptions() {
    // Built at the first call and deliberately never destroyed: the reference stays valid until
    // the process ends, and no destructor runs at exit.
    static const auto& options = *new std::vector<SizeOption>{
        {QStringLiteral("≥ 1 Mo"), 1048576},
        {QStringLiteral("≥ 10 Mo"), 10485760},
        {QStringLiteral("≥ 100 Mo"), 104857600},
        {QStringLiteral("≥ 1 Go"), 1073741824},
    };
    return options;
}

std::vector<Entry> DuplicatesViewModel::allEntries() const {
    std::vector<Entry> entries;
    for (const DuplicateGroup& group : groups_)
        entries.insert(entries.end(), group.entries.begin(), group.entries.end());
    return entries;
}

int64_t DuplicatesViewModel::totalWasted() const {
    // The start value sets the type of the sum. A plain 0 would add in int, which overflows past
    // about 2 GB.
    return std::accumulate(
        groups_.begin(), groups_.end(), int64_t{0},
        [](int64_t sum, const DuplicateGroup& group) { return sum + group.wastedBytes(); });
}

std::vector<std::size_t> DuplicatesViewModel::shownGroupIndices() const {
    std::vector<std::size_t> shown;
    shown.reserve(groups_.size());
    // Paths and search text are both put in lower case, so the match ignores case. An empty text
    // shows every group and needs no paths.
    const QString needle = searchText_.toLower();
    // lowerPaths_ is one flat list, with a path per copy in the order of groups_. It is filled at
    // the first filtering and kept until setGroups() clears it, so further typing doesn't convert
    // the paths again.
    if (!needle.isEmpty() && lowerPaths_.empty()) {
        for (const DuplicateGroup& group : groups_) {
            for (const Entry& copy : group.entries)
                lowerPaths_.push_back(DisplayText::of(copy.url).toLower());
        }
    }
    // Position in lowerPaths_ of the current group's first copy. With groups of 3 and 2 copies,
    // the first group has positions 0 to 2 and the second 3 and 4.
    std::size_t path = 0;
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        const auto first = lowerPaths_.begin() + static_cast<std::ptrdiff_t>(path);
        const auto last = first + static_cast<std::ptrdiff_t>(groups_[g].entries.size());
        // One matching copy is enough to show the whole group, including its copies that don't
        // match.
        if (needle.isEmpty() ||
            std::any_of(first, last, [&](const QString& lower) { return lower.contains(needle); })) {
            shown.push_back(g);
        }
        // Moves on for hidden groups too; otherwise the following groups would be tested against
        // other groups' paths.
        path += groups_[g].entries.size();
    }
    return shown;
}

std::vector<DuplicateGroup> DuplicatesViewModel::filteredGroups() const {
    if (searchText_.isEmpty()) return groups_;
    std::vector<DuplicateGroup> shown;
    for (std::size_t g : shownGroupIndices()) shown.push_back(groups_[g]);
    return shown;
}

std::unordered_set<FilePath> DuplicatesViewModel::redundantURLs() const {
    std::unordered_set<FilePath> urls;
    // Groups hidden by the search text give nothing, so ticking the duplicates never takes in a
    // group that the filter leaves out.
    for (std::size_t g : shownGroupIndices()) {
        const std::vector<Entry>& copies = groups_[g].entries;
        if (copies.size() < 2) continue;
        const Entry& kept = keptCopy(groups_[g]);
        for (const Entry& copy : copies) {
            // Compares addresses, which works because keptCopy() returns a reference into this
            // same group. For copies T, X, Y with only T in a trash, X is kept and T and Y are
            // returned.
            if (&copy != &kept) urls.insert(copy.url);
        }
    }
    return urls;
}

// When every copy is in a trash, the first one is kept. The group must have at least one entry, as
// front() is read without a test, and the reference lasts only as long as the group's entries.
const Entry& DuplicatesViewModel::keptCopy(const DuplicateGroup& group) {
    const auto outside = std::find_if(group.entries.begin(), group.entries.end(), [](const Entry& copy) {
        return !TrashFolders::isWithinTrash(copy.url);
    });
    return outside != group.entries.end() ? *outside : group.entries.front();
}

void DuplicatesViewModel::handleImport(const FolderChoice& choice) { opener_.handleImport(choice); }

void DuplicatesViewModel::open(const FilePath& folder) { opener_.open(folder); }

void DuplicatesViewModel::scan() {
    if (!opener_.hasRoot()) return;
    // The running search, if any, stops here and never reaches the model again.
    scanTask_.reset();
    // A batch still running remembers the number it started with, so this makes its groups of
    // before too old to put back.
    ++searchNumber_;
    // Holds only what is removed while this search runs, so entries noted for the previous one are
    // dropped.
    deletions_.clear();
    // The state changes before the groups are emptied: whoever hears groupsChanged then finds a
    // search running, not a finished one without duplicates.
    setState(State::scanning());
    setGroups({});
    setScanned(0);
    setHashing(false);
    setTruncated(false);
    setUndoSnapshot(std::nullopt);
    // Skipping older snapshots loses nothing, since apply() assigns each value and adds nothing
    // up.
    scanTask_ = std::make_unique<StreamReceiver<DuplicateProgress>>(
        streamSource_(*opener_.rootURL(), minimumSize_),
        [this](DuplicateProgress progress) { apply(std::move(progress)); }, [this] { finishScan(); },
        /*deliverNewestOnly=*/true);
}

void DuplicatesViewModel::apply(DuplicateProgress progress) {
    setScanned(progress.scanned);
    setHashing(progress.phase == DuplicateProgress::Phase::hashing);
    // Earlier snapshots bring only the count and the phase. The groups and the limit flag are read
    // from the last one, while the state is still scanning; finishScan() then turns it to loaded.
    if (progress.phase == DuplicateProgress::Phase::done) {
        // The search may have listed a copy before a batch removed it. If A went while the search
        // ran, a found group A, B is dropped here and A, B, C becomes B, C.
        if (!deletions_.empty()) {
            progress.groups = withoutRemoved(progress.groups,
                                             [&](const FilePath& copy) { return deletions_.covers(copy); });
        }
        setGroups(std::move(progress.groups));
        setTruncated(progress.truncated);
    }
}

void DuplicatesViewModel::finishScan() {
    // The receiver is kept after its end, not reset: finishDeletion() asks it whether the search
    // has ended.
    if (std::optional<QString> failure = scanTask_->failure()) {
        setState(State::error(*failure));  // the groups come only with a search that completed
        return;
    }
    setState(State::loaded());
}

void DuplicatesViewModel::cancelScan() {
    if (!state_.isScanning()) return;
    // Resetting the receiver also keeps finishScan() from running, so the state has to be settled
    // here. Groups can be there already if the last snapshot was applied and the end not yet
    // delivered.
    scanTask_.reset();
    // The groups arrive with the search's last snapshot: a stopped search has none to show.
    setState(groups_.empty() ? State::idle() : State::loaded());
}

void DuplicatesViewModel::setSearchText(const QString& text) {
    if (assignChanged(searchText_, text)) emit searchTextChanged();
}

void DuplicatesViewModel::setMinimumSize(int64_t bytes) {
    // Choosing the same size again stops here and starts no search.
    if (!assignChanged(minimumSize_, bytes)) return;
    emit minimumSizeChanged();
    Settings::setDuplicatesMinSize(bytes);
    // Without a folder the size is only stored, and the first search will use it.
    if (opener_.hasRoot()) scan();
}

void DuplicatesViewModel::deleteSelected(const std::unordered_set<FilePath>& urls, bool permanently) {
    // One batch at a time: a deletion asked for while another batch, even a restore, is running is
    // dropped, not queued.
    if (batch_->isRunning()) return;
    // Taken before the targets are gathered, so that the time of the request includes that work.
    const auto askedAt = std::chrono::steady_clock::now();
    std::vector<Entry> targets;
    // Only copies still in a group become targets. A ticked path that no longer belongs to any
    // adds nothing to the count or to the size freed.
    for (const DuplicateGroup& group : groups_) {
        for (const Entry& copy : group.entries) {
            if (urls.contains(copy.url)) targets.push_back(copy);
        }
    }
    if (targets.empty()) return;
    // Read by the batch's thread until it has ended, by the main thread afterwards.
    struct Batch {
        std::vector<DuplicateGroup> previous;
        std::vector<Entry> targets;
        std::unordered_set<FilePath> urls;
        FileRemover::RemovalResult result;
    };
    // The batch gets its own copy of the groups, because groups_ can change on the main thread
    // meanwhile. The same copy later serves as the undo's list.
    auto state = std::make_shared<Batch>(Batch{groups_, std::move(targets), urls, {}});
    FileRemover::RemovalOptions options;
    options.scope = opener_.rootURL();
    batch_->start(
        permanently ? DeletionBatch::Kind::permanent : DeletionBatch::Kind::trash, state->targets.size(),
        [state, permanently, options, access = opener_.batchAccess()](const DeletionBatch::Report& report) {
            // The check reads every copy again: on the batch's thread too.
            const DuplicateCopyCheck::Plan plan = DuplicateCopyCheck::plan(state->previous, state->urls);
            FileRemover::RemovalOptions reporting = options;
            const std::size_t refused = plan.refused.size();
            // Refused copies count as handled from the start. With 2 refused and 8 to remove, the
            // third one handled reports 5, and the last brings the count to 10.
            reporting.progress = [&report, refused](std::size_t handled) { report(refused + handled); };
            state->result = FileRemover::remove(plan.toRemove, permanently, reporting);
            // Refused copies join the failures, so the final message is made from both kinds.
            state->result.failures.insert(state->result.failures.end(), plan.refused.begin(),
                                          plan.refused.end());
        },
        [this, state, permanently, search = searchNumber_] {
            finishDeletion(std::move(state->previous), state->targets, std::move(state->result), permanently,
                           search);
        },
        askedAt);
}

void DuplicatesViewModel::finishDeletion(std::vector<DuplicateGroup> previous,
                                         const std::vector<Entry>& targets, FileRemover::RemovalResult result,
                                         bool permanently, uint64_t search) {
    // The views point into result.removed, which must stay unchanged while this set is in use.
    // Only result.trashed is moved out below.
    std::unordered_set<std::string_view> removed;  // views of the result's paths: no copies
    removed.reserve(result.removed.size());
    for (const FilePath& path : result.removed) removed.insert(path.bytes());
    // A newer search may have read these copies before they went.
    if (scanTask_ && !scanTask_->hasEnded()) {
        for (const FilePath& path : result.removed) deletions_.add(path);
    }
    int64_t freed = 0;
    for (const Entry& target : targets) {
        // Counts only what really went: with targets of 5 MB and 3 MB and only the first removed,
        // 5 MB are reported.
        if (removed.contains(target.url.bytes())) freed += target.sizeBytes;
    }
    // Filters the groups of now, not those the batch started from, so the result of a newer search
    // is kept and merely loses the removed copies.
    setGroups(withoutRemoved(groups_, [&](const FilePath& copy) { return removed.contains(copy.bytes()); }));
    setStatusMessage(removalMessage(result, freed, permanently));
    // Nothing removed: the earlier undo still holds. Under a newer search the groups of before
    // belong to another list.
    if (result.removed.empty() || search != searchNumber_) return;
    // An earlier undo is replaced or dropped in both cases: its groups would list copies that this
    // deletion has just removed.
    if (result.canUndo()) {
        setUndoSnapshot(UndoSnapshot{std::move(previous), std::move(result.trashed)});
    } else {
        setUndoSnapshot(std::nullopt);
    }
}

void DuplicatesViewModel::undoDeletion() {
    if (!undoSnapshot_ || batch_->isRunning()) return;
    // A snapshot is used once, whatever comes of it: it goes as its undo starts.
    struct Batch {
        UndoSnapshot snapshot;
        FileRemover::RemovalResult result;
    };
    // Moving the value out leaves the optional engaged, so the setter call that follows is what
    // really empties it and announces that no undo is left.
    auto state = std::make_shared<Batch>(Batch{std::move(*undoSnapshot_), {}});
    setUndoSnapshot(std::nullopt);
    batch_->start(
        DeletionBatch::Kind::restore, state->snapshot.trashed.size(),
        [state, access = opener_.batchAccess()](const DeletionBatch::Report& report) {
            FileRemover::RemovalOptions options;
            options.progress = report;
            state->result = FileRemover::restore(state->snapshot.trashed, options);
            // Swapping with an empty vector releases the memory at once, where clear() would keep
            // the capacity until the snapshot is destroyed on the main thread.
            std::vector<FileRemover::TrashedItem>().swap(
                state->snapshot.trashed);  // freed here, not in the window
        },
        [this, state, search = searchNumber_] {
            finishRestore(std::move(state->snapshot), state->result, search);
        });
}

void DuplicatesViewModel::finishRestore(UndoSnapshot snapshot, const FileRemover::RemovalResult& result,
                                        uint64_t search) {
    // Paths that were put back are taken off the list of removals; otherwise a search still
    // running would drop them from its groups although they exist again.
    if (!deletions_.empty()) {
        for (const FilePath& path : result.removed) deletions_.restore(path);
    }
    if (result.allSucceeded()) {
        // The former groups return only if no search has started since the undo was asked for.
        // Otherwise the files are back, but the newer search's groups stay.
        if (search == searchNumber_) setGroups(std::move(snapshot.groups));
        setStatusMessage(QStringLiteral("Suppression annulée."));
    } else {
        // After a partial restore the groups stay as they are, even for copies that did come back,
        // and the snapshot is already spent, so the undo can't be tried again.
        setStatusMessage(QStringLiteral("Restauration partielle : %1 en échec.")
                             .arg(QString::number(result.failures.size())));
    }
}

void DuplicatesViewModel::setState(State state) {
    if (assignChanged(state_, std::move(state))) emit stateChanged();
}

// Announces the groups without comparing them to the old ones. The paths are cleared before the
// signal, since a listener may filter at once and would otherwise match the new groups against the
// old paths.
void DuplicatesViewModel::setGroups(std::vector<DuplicateGroup> groups) {
    groups_ = std::move(groups);
    lowerPaths_.clear();  // made again at the next filtering
    emit groupsChanged();
}

void DuplicatesViewModel::setStatusMessage(std::optional<QString> message) {
    if (assignChanged(statusMessage_, std::move(message))) emit statusMessageChanged();
}

void DuplicatesViewModel::setScanned(int64_t scanned) {
    if (assignChanged(scanned_, scanned)) emit scannedChanged();
}

void DuplicatesViewModel::setHashing(bool hashing) {
    if (assignChanged(isHashing_, hashing)) emit isHashingChanged();
}

void DuplicatesViewModel::setTruncated(bool truncated) {
    if (assignChanged(truncated_, truncated)) emit truncatedChanged();
}

void DuplicatesViewModel::setUndoSnapshot(std::optional<UndoSnapshot> snapshot) {
    // Signals even when there was no snapshot before and there is none now, unlike the setters
    // that go through assignChanged().
    undoSnapshot_ = std::move(snapshot);
    emit canUndoChanged();
}

}  // namespace quillmere
