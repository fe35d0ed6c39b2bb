#include "app/DeletionFlow.h"

#include <algorithm>
#include <string_view>

#include "app/RemovalMessage.h"

namespace quillmere {

namespace {

// Paths by their bytes, viewed in the lists they come from: a batch of 50,000 items makes no copy
// of a path to look it up.
using PathViews = std::unordered_set<std::string_view>;

PathViews viewsOf(const std::vector<FilePath>& paths) {
    PathViews views;
    views.reserve(paths.size());
    for (const FilePath& path : paths) views.insert(path.bytes());
    return views;
}

// Whether a folder above `path` is one of `folders`: each prefix that ends before a slash, then
// "/" (paths are absolute and standardized).
bool insideAny(std::string_view path, const PathViews& folders) {
    if (folders.empty()) return false;
    for (std::size_t slash = path.rfind('/'); slash != std::string_view::npos && slash > 0;
         slash = path.rfind('/', slash - 1)) {
        if (folders.contains(path.substr(0, slash))) return true;
    }
    return path.size() > 1 && path.front() == '/' && folders.contains(std::string_view("/"));
}

}  // namespace

std::optional<DeletionRequest> prepareDeletion(const std::vector<Entry>& to,
                                               const std::unordered_set<FilePath>& urls, bool permanently) {
    // Each path once, in list order: asking the remover twice for one item would report the
    // second attempt as a failure although the item is gone.
    DeletionRequest request;
    request.permanently = permanently;
    std::vector<const Entry*> firsts;
    PathViews seen;
    for (const Entry& entry : to) {
        if (!urls.contains(entry.url)) continue;
        request.asked.push_back(entry);
        if (seen.insert(entry.url.bytes()).second) firsts.push_back(&entry);
    }
    if (request.asked.empty()) return std::nullopt;
    // An item inside a folder of the same batch goes with that folder: asked for on its own, it
    // would be reported as a failure (or, trashed first, be counted twice and left out of the undo
    // when its folder comes back).
    request.targets.reserve(firsts.size());
    for (const Entry* first : firsts) {
        if (!insideAny(first->url.bytes(), seen))
            request.targets.push_back(FileRemover::RemovalTarget::of(*first));
    }
    return request;
}

FileRemover::RemovalResult removeRequested(const DeletionRequest& request,
                                           const FileRemover::RemovalOptions& options) {
    return FileRemover::remove(request.targets, request.permanently, options);
}

DeletionOutcome deletionOutcome(const std::vector<Entry>& list, const DeletionRequest& request,
                                FileRemover::RemovalResult result) {
    const PathViews removed = viewsOf(result.removed);
    PathViews asked;
    asked.reserve(request.asked.size());
    for (const Entry& entry : request.asked) asked.insert(entry.url.bytes());
    // Gone: removed itself, or asked for and inside a removed folder.
    const auto gone = [&](const Entry& entry) {
        const std::string_view path = entry.url.bytes();
        return removed.contains(path) || (asked.contains(path) && insideAny(path, removed));
    };

    DeletionOutcome outcome;
    outcome.entries.reserve(list.size());
    for (const Entry& entry : list) {
        if (!gone(entry)) outcome.entries.push_back(entry);
    }
    std::vector<Entry> removedEntries;
    PathViews counted;
    int64_t freed = 0;
    for (const Entry& entry : request.asked) {
        if (!gone(entry)) continue;
        // Bytes of one item count once, however many entries named it; an item that went with its
        // folder is within the folder's bytes.
        if (removed.contains(entry.url.bytes()) && counted.insert(entry.url.bytes()).second)
            freed += entry.sizeBytes;
        removedEntries.push_back(entry);
    }
    outcome.message = removalMessage(result, freed, request.permanently);
    if (result.canUndo())
        outcome.undoable = UndoableDeletion{std::move(removedEntries), std::move(result.trashed)};
    outcome.removed = std::move(result.removed);
    return outcome;
}

std::optional<DeletionOutcome> applyDeletion(const std::vector<Entry>& to,
                                             const std::unordered_set<FilePath>& urls, bool permanently,
                                             const std::optional<FilePath>& scope) {
    std::optional<DeletionRequest> request = prepareDeletion(to, urls, permanently);
    if (!request) return std::nullopt;
    FileRemover::RemovalOptions options;
    options.scope = scope;
    return deletionOutcome(to, *request, removeRequested(*request, options));
}

FileRemover::RemovalResult restoreRecorded(const UndoableDeletion& record,
                                           const FileRemover::RemovalOptions& options) {
    return FileRemover::restore(record.trashed, options);
}

RestoreOutcome restoreOutcome(const UndoableDeletion& record, const std::vector<Entry>& into,
                              const FileRemover::RemovalResult& result) {
    const PathViews restored = viewsOf(result.removed);

    RestoreOutcome outcome;
    outcome.entries.reserve(into.size() + record.entries.size());
    outcome.entries.insert(outcome.entries.end(), into.begin(), into.end());
    // Counted by item, as the deletion's message counted them.
    PathViews counted;
    for (const Entry& entry : record.entries) {
        const bool direct = restored.contains(entry.url.bytes());
        if (!direct && !insideAny(entry.url.bytes(), restored)) continue;  // not back
        outcome.entries.push_back(entry);
        if (direct) counted.insert(entry.url.bytes());
    }
    const std::size_t restoredCount = counted.size();
    std::stable_sort(outcome.entries.begin(), outcome.entries.end(),
                     [](const Entry& a, const Entry& b) { return a.sizeBytes > b.sizeBytes; });

    if (result.allSucceeded()) {
        outcome.message = QStringLiteral("Suppression annulée · ") +
                          QString::number(qulonglong(restoredCount)) +
                          QStringLiteral(" élément(s) restauré(s).");
    } else {
        outcome.message = QStringLiteral("Restauration partielle : ") +
                          QString::number(qulonglong(result.failures.size())) + QStringLiteral(" en échec.");
    }
    return outcome;
}

RestoreOutcome applyRestore(const UndoableDeletion& record, const std::vector<Entry>& into) {
    return restoreOutcome(record, into, restoreRecorded(record, FileRemover::RemovalOptions{}));
}

}  // namespace quillmere
