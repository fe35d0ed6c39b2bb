#include "app/DeletionFlow.h"

#include <algorithm>

#include "app/RemovalMessage.h"

namespace quillmere {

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

    FileRemover::RemovalResult result = FileRemover::remove(targets, permanently);
    const std::unordered_set<FilePath> removed(result.removed.begin(), result.removed.end());

    DeletionOutcome outcome;
    std::vector<Entry> removedEntries;
    std::unordered_set<FilePath> counted;
    int64_t freed = 0;
    for (const Entry& entry : to) {
        if (!removed.contains(entry.url)) {
            outcome.entries.push_back(entry);
            continue;
        }
        // Bytes of one item count once, however many entries named it.
        if (counted.insert(entry.url).second) freed += entry.sizeBytes;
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
        if (!restored.contains(entry.url)) continue;
        outcome.entries.push_back(entry);
        counted.insert(entry.url);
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
