#pragma once

#include <QString>

#include <optional>
#include <unordered_set>
#include <vector>

#include "core/Entry.h"
#include "core/FilePath.h"
#include "core/FileRemover.h"

namespace quillmere {

// What the last move to the Trash can undo: every entry the deletion took out of the list, and
// the items that went to the Trash with a known place there (never empty).
struct UndoableDeletion {
    std::vector<Entry> entries;
    std::vector<FileRemover::TrashedItem> trashed;
};

// A deletion applied to a list.
struct DeletionOutcome {
    std::vector<Entry> entries;  // what remains, in the former order
    QString message;             // the status line
    std::optional<UndoableDeletion> undoable;
    // The paths that left the disk (the removal's `removed`, in its order); none when every item
    // was refused, in which case an earlier undo record still holds.
    std::vector<FilePath> removed;
};

// A restore applied to a list.
struct RestoreOutcome {
    std::vector<Entry> entries;  // the list with the restored entries merged in, largest first
    QString message;
};

// A deletion worked out from a list before anything is removed.
struct DeletionRequest {
    std::vector<Entry> asked;  // the entries whose path was confirmed, in list order
    // Each item once, in list order, none inside a folder of the same batch, as the scan saw it.
    std::vector<FileRemover::RemovalTarget> targets;
    bool permanently = false;
};

// Removes the entries of `to` whose path is in `urls`, in list order, through FileRemover (to the
// Trash, or for good), and works out the new list, the status line and the undo record. Paths of
// `urls` that no entry holds never reach the disk; with no such entry nothing happens and nothing
// comes back. A path that several entries share is removed once; a path inside a folder of the
// same batch is not asked for on its own but goes (and comes back) with that folder, its bytes
// counted within the folder's. Each item goes only if it is still what the scan listed (its kind,
// its device and inode), reached from `scope`, the folder the user picked, without following a
// link below it. Synchronous: returns when every file operation of the batch is done.
std::optional<DeletionOutcome> applyDeletion(const std::vector<Entry>& to,
                                             const std::unordered_set<FilePath>& urls, bool permanently,
                                             const std::optional<FilePath>& scope = std::nullopt);

// Puts the record's items back from the Trash and merges the entries that came back into `into`;
// the whole list is then sorted largest first, stably, so current entries stay ahead of restored
// ones of the same size. Items that cannot go back stay in the Trash and out of the list.
RestoreOutcome applyRestore(const UndoableDeletion& record, const std::vector<Entry>& into);

// The three steps of applyDeletion(), for a model that runs the removal off the main thread:
// the request from the list, the removal (blocking, on any thread), and the outcome for the list
// as it is when the removal has ended (the list asked from, or what it has become since: the
// entries of removed items leave it wherever they are, the rest stays as it is then).
std::optional<DeletionRequest> prepareDeletion(const std::vector<Entry>& to,
                                               const std::unordered_set<FilePath>& urls, bool permanently);
FileRemover::RemovalResult removeRequested(const DeletionRequest& request,
                                           const FileRemover::RemovalOptions& options);
DeletionOutcome deletionOutcome(const std::vector<Entry>& list, const DeletionRequest& request,
                                FileRemover::RemovalResult result);

// The two steps of applyRestore(): the restore (blocking, on any thread), and its outcome for the
// list as it is then.
FileRemover::RemovalResult restoreRecorded(const UndoableDeletion& record,
                                           const FileRemover::RemovalOptions& options);
RestoreOutcome restoreOutcome(const UndoableDeletion& record, const std::vector<Entry>& into,
                              const FileRemover::RemovalResult& result);

}  // namespace quillmere
