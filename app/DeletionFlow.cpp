#include "app/DeletionFlow.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string_view>
#include <utility>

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

bool largerFirst(const Entry& a, const Entry& b) { return a.sizeBytes > b.sizeBytes; }

// The entries of a list whose path was confirmed, by their positions in it, in list order.
struct Asked {
    SharedEntries list;
    std::vector<std::size_t> positions;
    bool permanently = false;
};

std::optional<Asked> pick(SharedEntries list, const std::unordered_set<FilePath>& urls, bool permanently) {
    Asked asked{std::move(list), {}, permanently};
    const std::vector<Entry>& entries = *asked.list;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (urls.contains(entries[i].url)) asked.positions.push_back(i);
    }
    if (asked.positions.empty()) return std::nullopt;
    return asked;
}

// A deletion's outcome for the list it was asked from, and what fits it to another list.
struct DeletionDone {
    DeletionOutcome outcome;
    std::vector<FilePath> wentWithFolders;  // entries asked for that went with a removed folder
};

// Removes the asked items and works out the outcome for their list; on any thread.
DeletionDone removeAsked(const Asked& asked, FileRemover::RemovalOptions options) {
    const std::vector<Entry>& list = *asked.list;
    // Each path once, in list order: asking the remover twice for one item would report the
    // second attempt as a failure although the item is gone. An item inside a folder of the same
    // batch goes with that folder: asked for on its own, it would be reported as a failure (or,
    // trashed first, be counted twice and left out of the undo when its folder comes back).
    PathViews seen;
    PathViews folders;
    std::vector<const Entry*> firsts;
    for (std::size_t position : asked.positions) {
        const Entry& entry = list[position];
        if (!seen.insert(entry.url.bytes()).second) continue;
        firsts.push_back(&entry);
        if (entry.isDirectory) folders.insert(entry.url.bytes());
    }
    std::vector<FileRemover::RemovalTarget> targets;
    targets.reserve(firsts.size());
    for (const Entry* first : firsts) {
        if (!insideAny(first->url.bytes(), folders))
            targets.push_back(FileRemover::RemovalTarget::of(*first));
    }
    // The progress counts the entries asked for: those that go with another are done at once.
    if (options.progress && targets.size() < asked.positions.size()) {
        const std::size_t along = asked.positions.size() - targets.size();
        options.progress(along);
        options.progress = [report = std::move(options.progress), along](std::size_t handled) {
            report(along + handled);
        };
    }
    FileRemover::RemovalResult result = FileRemover::remove(targets, asked.permanently, options);

    const PathViews removed = viewsOf(result.removed);
    DeletionDone done;
    // Gone: removed itself, or asked for (`seen` holds every path asked) and inside a removed folder.
    const auto withFolder = [&](std::string_view path) {
        return !removed.contains(path) && seen.contains(path) && insideAny(path, removed);
    };
    done.outcome.entries.reserve(list.size());
    for (const Entry& entry : list) {
        const std::string_view path = entry.url.bytes();
        if (!removed.contains(path) && !withFolder(path)) done.outcome.entries.push_back(entry);
    }
    std::vector<Entry> removedEntries;
    PathViews counted;
    int64_t freed = 0;
    for (std::size_t position : asked.positions) {
        const Entry& entry = list[position];
        const std::string_view path = entry.url.bytes();
        const bool direct = removed.contains(path);
        if (!direct && !withFolder(path)) continue;
        if (!direct) done.wentWithFolders.push_back(entry.url);
        // Bytes of one item count once, however many entries named it; an item that went with its
        // folder is within the folder's bytes.
        if (direct && counted.insert(path).second) freed += entry.sizeBytes;
        removedEntries.push_back(entry);
    }
    done.outcome.message = removalMessage(result, freed, asked.permanently);
    if (result.canUndo())
        done.outcome.undoable = UndoableDeletion{std::move(removedEntries), std::move(result.trashed)};
    done.outcome.removed = std::move(result.removed);
    return done;
}

// The outcome for `current` of a deletion worked out for `askedFrom`.
DeletionOutcome fitted(DeletionDone done, const SharedEntries& askedFrom, const SharedEntries& current) {
    if (current == askedFrom) return std::move(done.outcome);
    PathViews gone = viewsOf(done.outcome.removed);
    for (const FilePath& path : done.wentWithFolders) gone.insert(path.bytes());
    std::vector<Entry> remaining;
    remaining.reserve(current->size());
    for (const Entry& entry : *current) {
        if (!gone.contains(entry.url.bytes())) remaining.push_back(entry);
    }
    done.outcome.entries = std::move(remaining);
    return std::move(done.outcome);
}

// `into`, then `returning`, sorted largest first, stably (so current entries stay ahead of restored
// ones of the same size). `cameBack`, when given, gets where the returning entries went.
std::vector<Entry> merged(const std::vector<Entry>& into, std::vector<Entry> returning,
                          std::vector<bool>* cameBack = nullptr) {
    const auto at = [&](std::size_t i) -> const Entry& {
        return i < into.size() ? into[i] : returning[i - into.size()];
    };
    std::vector<std::size_t> order(into.size() + returning.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return largerFirst(at(a), at(b)); });
    std::vector<Entry> entries;
    entries.reserve(order.size());
    if (cameBack != nullptr) cameBack->assign(order.size(), false);
    for (std::size_t place = 0; place < order.size(); ++place) {
        const std::size_t i = order[place];
        if (i < into.size()) {
            entries.push_back(into[i]);
        } else {
            entries.push_back(std::move(returning[i - into.size()]));
            if (cameBack != nullptr) (*cameBack)[place] = true;
        }
    }
    return entries;
}

// A restore's outcome for the list it was asked on, and the entries that came back.
struct RestoreDone {
    RestoreOutcome outcome;
    std::vector<Entry> returning;  // until merged
    std::vector<bool> cameBack;    // which entries of the merged list are the returning ones
};

// Puts the record's items back and works out the message; on any thread.
RestoreDone restoreRecorded(UndoableDeletion& record, const FileRemover::RemovalOptions& options) {
    FileRemover::RemovalResult result = FileRemover::restore(record.trashed, options);
    std::vector<FileRemover::TrashedItem>().swap(record.trashed);  // freed here: only the entries go on

    const PathViews restored = viewsOf(result.removed);
    RestoreDone done;
    // Counted by item, as the deletion's message counted them.
    std::size_t restoredCount = 0;
    {
        PathViews counted;
        std::vector<bool> back(record.entries.size());
        for (std::size_t i = 0; i < record.entries.size(); ++i) {
            const std::string_view path = record.entries[i].url.bytes();
            const bool direct = restored.contains(path);
            back[i] = direct || insideAny(path, restored);  // itself, or with its folder
            if (direct && counted.insert(path).second) ++restoredCount;
        }
        for (std::size_t i = 0; i < record.entries.size(); ++i) {
            if (back[i]) done.returning.push_back(std::move(record.entries[i]));
        }
    }
    if (result.allSucceeded()) {
        done.outcome.message = QStringLiteral("Suppression annulée · ") +
                               QString::number(qulonglong(restoredCount)) +
                               QStringLiteral(" élément(s) restauré(s).");
    } else {
        done.outcome.message = QStringLiteral("Restauration partielle : ") +
                               QString::number(qulonglong(result.failures.size())) +
                               QStringLiteral(" en échec.");
    }
    done.outcome.restored = std::move(result.removed);
    return done;
}

}  // namespace

std::optional<DeletionOutcome> applyDeletion(const std::vector<Entry>& to,
                                             const std::unordered_set<FilePath>& urls, bool permanently,
                                             const std::optional<FilePath>& scope) {
    std::optional<Asked> asked = pick(std::make_shared<const std::vector<Entry>>(to), urls, permanently);
    if (!asked) return std::nullopt;
    FileRemover::RemovalOptions options;
    options.scope = scope;
    return removeAsked(*asked, options).outcome;
}

RestoreOutcome applyRestore(const UndoableDeletion& record, const std::vector<Entry>& into) {
    UndoableDeletion taken = record;
    RestoreDone done = restoreRecorded(taken, FileRemover::RemovalOptions{});
    done.outcome.entries = merged(into, std::move(done.returning));
    return std::move(done.outcome);
}

bool startDeletion(DeletionBatch& batch, SharedEntries list, const std::unordered_set<FilePath>& urls,
                   bool permanently, const std::optional<FilePath>& scope,
                   std::shared_ptr<FolderAccessScope> access, CurrentEntries current,
                   std::function<void(DeletionOutcome outcome)> finish) {
    const auto askedAt = std::chrono::steady_clock::now();
    std::optional<Asked> asked = pick(std::move(list), urls, permanently);
    if (!asked) return false;
    const DeletionBatch::Kind kind =
        permanently ? DeletionBatch::Kind::permanent : DeletionBatch::Kind::trash;
    const std::size_t total = asked->positions.size();
    // Written by the batch's thread, read by the main thread once the batch has ended.
    struct State {
        Asked asked;
        DeletionDone done;
    };
    auto state = std::make_shared<State>(State{std::move(*asked), {}});
    return batch.start(
        kind, total,
        [state, scope, access = std::move(access)](const DeletionBatch::Report& report) {
            FileRemover::RemovalOptions options;
            options.scope = scope;
            options.progress = report;
            state->done = removeAsked(state->asked, options);
        },
        [state, current = std::move(current), finish = std::move(finish)] {
            finish(fitted(std::move(state->done), state->asked.list, current()));
        },
        askedAt);
}

void startRestore(DeletionBatch& batch, SharedEntries list, UndoableDeletion record,
                  std::shared_ptr<FolderAccessScope> access, CurrentEntries current,
                  std::function<void(RestoreOutcome outcome)> finish) {
    const auto askedAt = std::chrono::steady_clock::now();
    const std::size_t total = record.trashed.size();
    struct State {
        SharedEntries list;
        UndoableDeletion record;
        RestoreDone done;
    };
    auto state = std::make_shared<State>(State{std::move(list), std::move(record), {}});
    batch.start(
        DeletionBatch::Kind::restore, total,
        [state, access = std::move(access)](const DeletionBatch::Report& report) {
            FileRemover::RemovalOptions options;
            options.progress = report;
            RestoreDone& done = state->done;
            done = restoreRecorded(state->record, options);
            // Into the list as it was asked on: most often the list it goes into at the end.
            done.outcome.entries = merged(*state->list, std::move(done.returning), &done.cameBack);
        },
        [state, current = std::move(current), finish = std::move(finish)] {
            RestoreDone& done = state->done;
            const SharedEntries now = current();
            if (now != state->list) {
                std::vector<Entry> returning;
                for (std::size_t i = 0; i < done.outcome.entries.size(); ++i) {
                    if (done.cameBack[i]) returning.push_back(std::move(done.outcome.entries[i]));
                }
                done.outcome.entries = merged(*now, std::move(returning));
            }
            finish(std::move(done.outcome));
        },
        askedAt);
}

}  // namespace quillmere
