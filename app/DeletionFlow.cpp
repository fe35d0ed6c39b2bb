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

std::optional<DeletionOutcome> applyDeletion(const std::vector<Entry>& to,
                                             const std::unordered_set<FilePath>& urls, bool permanently) {
    // Each path once, in list order: asking the remover twice for one item would report the
    // second attempt as a failure although the item is gone.
    std::vector<FilePath> targets;
    std::unordered_set<FilePath> seen;
    for (const Entry& entry : to) {
        if (urls.contains(entry.url) && seen.insert(entry.url).second) targets.push_back(entry.url);
    }
    if (targets.empty()) return std::nullopt;
    // An item inside a folder of the same batch goes with that folder: asked for on its own, it
    // would be reported as a failure (or, trashed first, be counted twice and left out of the undo
    // when its folder comes back).
    std::vector<FilePath> outermost;
    for (const FilePath& target : targets) {
        if (!insideAny(target, seen)) outermost.push_back(target);
    }

    FileRemover::RemovalResult result = FileRemover::remove(outermost, permanently);
    const std::unordered_set<FilePath> removed(result.removed.begin(), result.removed.end());

    DeletionOutcome outcome;
    std::vector<Entry> removedEntries;
    std::unordered_set<FilePath> counted;
    int64_t freed = 0;
    for (const Entry& entry : to) {
        const bool direct = removed.contains(entry.url);
        if (!direct && !(seen.contains(entry.url) && insideAny(entry.url, removed))) {
            outcome.entries.push_back(entry);
            continue;
        }
        // Bytes of one item count once, however many entries named it; an item that went with its
        // folder is within the folder's bytes.
        if (direct && counted.insert(entry.url).second) freed += entry.sizeBytes;
        removedEntries.push_back(entry);
    }
    outcome.message = removalMessage(result, freed, permanently);
    if (result.canUndo())
        outcome.undoable = UndoableDeletion{std::move(removedEntries), std::move(result.trashed)};
    return outcome;
}

RestoreOutcome applyRestore(const UndoableDeletion& record, const std::vector<Entry>& into) {
    const FileRemover::RemovalResult result = FileRemover::restore(record.trashed);
    const std::unordered_set<FilePath> restored(result.removed.begin(), result.removed.end());

    RestoreOutcome outcome;
    outcome.entries.reserve(into.size() + record.entries.size());
    outcome.entries.insert(outcome.entries.end(), into.begin(), into.end());
    // Counted by item, as the deletion's message counted them.
    std::unordered_set<FilePath> counted;
    for (const Entry& entry : record.entries) {
        const bool direct = restored.contains(entry.url);
        if (!direct && !insideAny(entry.url, restored)) continue;  // back with its folder, or not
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
    return outcome;
}

}  // namespace quillmere
