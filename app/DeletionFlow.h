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
};

// A restore applied to a list.
struct RestoreOutcome {
    std::vector<Entry> entries;  // the list with the restored entries merged in, largest first
    QString message;
};

// Removes the entries of `to` whose path is in `urls`, in list order, through FileRemover (to the
// Trash, or for good), and works out the new list, the status line and the undo record. Paths of
// `urls` that no entry holds never reach the disk; with no such entry nothing happens and nothing
// comes back. A path that several entries share is removed once; a path inside a folder of the
// same batch is not asked for on its own but goes (and comes back) with that folder, its bytes
// counted within the folder's. Synchronous: returns when every file operation of the batch is done.
std::optional<DeletionOutcome> applyDeletion(const std::vector<Entry>& to,
                                             const std::unordered_set<FilePath>& urls, bool permanently);

// Puts the record's items back from the Trash and merges the entries that came back into `into`;
// the whole list is then sorted largest first, stably, so current entries stay ahead of restored
// ones of the same size. Items that cannot go back stay in the Trash and out of the list.
RestoreOutcome applyRestore(const UndoableDeletion& record, const std::vector<Entry>& into);

}  // namespace quillmere
