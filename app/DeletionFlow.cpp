#include "app/DeletionFlow.h"

#include <algorithm>

#include "app/RemovalMessage.h"

namespace quillmere {

namespace {

// Whether a folder above `path` is one of `folders`.
bool insideAny(const FilePath& path, const std::unordered_set<FilePath>& folders) {
    for (FilePath above = path; !above.empty() && above.bytes() != "/";) {
        above = above.parent();
        if (folders.contains(above)) return true;
    }
    return false;
}

}  // namespace

std::optional<DeletionRequest> prepareDeletion(const std::vector<Entry>& to,
                                               const std::unordered_set<FilePath>& urls, bool permanently) {
    // Each path once, in list order: asking the remover twice for one item would report the
    // second attempt as a failure although the item is gone.
    DeletionRequest request;
    request.permanently = permanently;
    std::vector<const Entry*> firsts;
    std::unordered_set<FilePath> seen;
    for (const Entry& entry : to) {
        if (!urls.contains(entry.url)) continue;
        request.asked.push_back(entry);
        if (seen.insert(entry.url).second) firsts.push_back(&entry);
    }
    if (request.asked.empty()) return std::nullopt;
    // An item inside a folder of the same batch goes with that folder: asked for on its own, it
    // would be reported as a failure (or, trashed first, be counted twice and left out of the undo
    // when its folder comes back).
    for (const Entry* first : firsts) {
        if (!insideAny(first->url, seen)) request.targets.push_back(FileRemover::RemovalTarget::of(*first));
    }
    return request;
}

FileRemover::RemovalResult removeRequested(const DeletionRequest& request,
                                           const FileRemover::RemovalOptions& options) {
    return FileRemover::remove(request.targets, request.permanently, options);
}

DeletionOutcome deletionOutcome(const std::vector<Entry>& list, const DeletionRequest& request,
                                FileRemover::RemovalResult result) {
    const std::unordered_set<FilePath> removed(result.removed.begin(), result.removed.end());
    std::unordered_set<FilePath> asked;
    for (const Entry& entry : request.asked) asked.insert(entry.url);
    // Gone: removed itself, or asked for and inside a removed folder.
    const auto gone = [&](const Entry& entry) {
        if (removed.contains(entry.url)) return true;
        return !removed.empty() && asked.contains(entry.url) && insideAny(entry.url, removed);
    };

    DeletionOutcome outcome;
    outcome.entries.reserve(list.size());
    for (const Entry& entry : list) {
        if (!gone(entry)) outcome.entries.push_back(entry);
    }
    std::vector<Entry> removedEntries;
    std::unordered_set<FilePath> counted;
    int64_t freed = 0;
    for (const Entry& entry : request.asked) {
        if (!gone(entry)) continue;
        // Bytes of one item count once, however many entries named it; an item that went with its
        // folder is within the folder's bytes.
        if (removed.contains(entry.url) && counted.insert(entry.url).second) freed += entry.sizeBytes;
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
    const std::unordered_set<FilePath> restored(result.removed.begin(), result.removed.end());

    RestoreOutcome outcome;
    outcome.entries.reserve(into.size() + record.entries.size());
    outcome.entries.insert(outcome.entries.end(), into.begin(), into.end());
    // Counted by item, as the deletion's message counted them.
    std::unordered_set<FilePath> counted;
    for (const Entry& entry : record.entries) {
        const bool direct = restored.contains(entry.url);
        if (!direct && (restored.empty() || !insideAny(entry.url, restored))) continue;  // not back
        outcome.entries.push_back(entry);
        if (direct) counted.insert(entry.url);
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
    outcome.restored = result.removed;
    return outcome;
}

RestoreOutcome applyRestore(const UndoableDeletion& record, const std::vector<Entry>& into) {
    return restoreOutcome(record, into, restoreRecorded(record, FileRemover::RemovalOptions{}));
}

}  // namespace quillmere
