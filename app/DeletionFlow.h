#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "app/ListTool/DeletionBatch.h"
#include "app/Platform/FolderAccessScope.h"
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
    std::vector<FilePath> restored;  // the items back in place (the restore's `removed`)
};

// Removes the entries of `to` whose path is in `urls`, in list order, through FileRemover (to the
// Trash, or for good), and works out the new list, the status line and the undo record. Paths of
// `urls` that no entry holds never reach the disk; with no such entry nothing happens and nothing
// comes back. A path that several entries share is removed once; a path inside a folder of the
// same batch is not asked for on its own but goes (and comes back) with that folder, its bytes
// counted within the folder's. Each item goes only if it is still what the scan listed (its kind,
// its device and inode), reached from `scope`, the folder the user picked, without following a
// link below it. Synchronous: returns when every file operation of the batch is done. Kept in the
// deletion flow's interface, though the tools never call it: they run the same deletion as a batch
// (startDeletion below).
std::optional<DeletionOutcome> applyDeletion(const std::vector<Entry>& to,
                                             const std::unordered_set<FilePath>& urls, bool permanently,
                                             const std::optional<FilePath>& scope = std::nullopt);

// Puts the record's items back from the Trash and merges the entries that came back into `into`;
// the whole list is then sorted largest first, stably, so current entries stay ahead of restored
// ones of the same size. Items that cannot go back stay in the Trash and out of the list. Kept in the
// deletion flow's interface, though the tools run it as a batch instead (startRestore below).
RestoreOutcome applyRestore(const UndoableDeletion& record, const std::vector<Entry>& into);

// A model's list, shared with the batches that work on it: a batch reads the list it was asked
// from without a copy; each new list of the model is a new object.
using SharedEntries = std::shared_ptr<const std::vector<Entry>>;
using CurrentEntries = std::function<SharedEntries()>;

// applyDeletion() and applyRestore() as one DeletionBatch of a model. The entries are picked from
// `list` at once; the removal (or the restore) runs on the batch's thread, holding `access` until
// it ends, and works out its outcome for `list` there. `finish` then gets, on the main thread, the
// outcome for `current()`, the list as it is by then: at no cost when it is still `list`;
// otherwise the entries of removed items leave it (the restored entries join it) and the rest
// stays as it is. startDeletion() is false, and nothing starts, when no entry of `list` has one
// of the paths or when another batch runs.
bool startDeletion(DeletionBatch& batch, SharedEntries list, const std::unordered_set<FilePath>& urls,
                   bool permanently, const std::optional<FilePath>& scope,
                   std::shared_ptr<FolderAccessScope> access, CurrentEntries current,
                   std::function<void(DeletionOutcome outcome)> finish);
void startRestore(DeletionBatch& batch, SharedEntries list, UndoableDeletion record,
                  std::shared_ptr<FolderAccessScope> access, CurrentEntries current,
                  std::function<void(RestoreOutcome outcome)> finish);

}  // namespace quillmere
