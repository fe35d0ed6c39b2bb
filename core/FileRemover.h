#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Entry.h"
#include "core/FileIdentity.h"
#include "core/FilePath.h"

namespace quillmere::FileRemover {

// An item that went to the Trash and can be put back.
struct TrashedItem {
    FilePath original;  // the very path the caller passed
    FilePath inTrash;   // where it is now, inside the trash's "files" folder
    // Which file went there: its device and inode, and its birth time where the file system keeps
    // one (an inode number may be given to a new file once the Trash is emptied, a birth time not).
    // A restore leaves alone another item that took its name in the Trash since. Unknown in an item
    // made by hand; neither plays a part in equality.
    FileIdentity identity;
    std::optional<std::chrono::system_clock::time_point> bornAt;

    friend bool operator==(const TrashedItem& a, const TrashedItem& b) {
        return a.original == b.original && a.inTrash == b.inTrash;
    }
};

struct Failure {
    FilePath url;
    std::string message;  // the system's description of the error, in French

    friend bool operator==(const Failure&, const Failure&) = default;
};

// The outcome of a batch, each list in input order. A permanent removal and a restore never
// fill `trashed`.
struct RemovalResult {
    std::vector<FilePath> removed;
    std::vector<Failure> failures;
    std::vector<TrashedItem> trashed;

    bool allSucceeded() const { return failures.empty(); }
    bool canUndo() const { return !trashed.empty(); }
};

// Handles each path in order (no de-duplication, no checks beforehand, no early stop) and
// records each failure with its message; throws nothing.
RemovalResult remove(const std::vector<FilePath>& urls, bool permanently);

// An item a scan listed, as the scan saw it: a removal refuses it when the path now holds
// something else (another kind, or another device and inode where the identity is known).
struct RemovalTarget {
    FilePath url;
    bool isDirectory = false;
    FileIdentity identity;

    static RemovalTarget of(const Entry& entry) { return {entry.url, entry.isDirectory, entry.identity}; }
};

// How a batch reaches its items.
struct RemovalOptions {
    // The folder the user picked. It may itself be a link, followed once; below it no link is
    // followed on the way to an item, and an item that does not lie below it is refused. Without a
    // scope, each item's folder is opened by its path as it stands.
    std::optional<FilePath> scope;
    // Called on the batch's thread after each item, with the number of items handled so far.
    std::function<void(std::size_t handled)> progress;
};

// remove() for items a scan listed. Each item is reached through `options.scope` without following
// a link (see RemovalOptions) and read without following it; it is refused, untouched and counted
// as a failure, with changedSinceScanMessage when a link or a file stands on the way, when it is a
// folder and the scan saw none or the other way round, or when its identity is known and its device
// or inode differ; with EINVAL's message when it does not lie below the scope. Otherwise as
// above: the result's paths are the targets' `url`s, in input order. A batch keeps the folders of
// its items open and reads the Trash's and the mounts' setup once, so it may run for long on a
// thread of its own (one batch per thread, nothing shared).
RemovalResult remove(const std::vector<RemovalTarget>& items, bool permanently,
                     const RemovalOptions& options);

// Puts each item back where it was, last item first (so a folder is back before what was trashed
// out of it earlier), never replacing anything and never creating a missing folder; an item that
// cannot go back stays in the Trash. The result's lists are in input order. Throws nothing.
RemovalResult restore(const std::vector<TrashedItem>& items);
// The same, reporting progress through `options.progress` (the scope plays no part: the Trash's
// record already tells where an item may go back).
RemovalResult restore(const std::vector<TrashedItem>& items, const RemovalOptions& options);

// remove(urls, false).
RemovalResult moveToTrash(const std::vector<FilePath>& urls);

// One item to the Trash; throws FileOperationError.
void moveToTrash(const FilePath& url);

// Deletes one item, a folder with everything below it, without following symbolic links and
// without entering another mounted file system; throws FileOperationError for the first
// failure met (what could be deleted is gone, the rest stays).
void deletePermanently(const FilePath& url);

// The sentences of the failures that are not a plain system error.
inline constexpr const char* mountPointMessage =
    "Ce dossier est le point de montage d'un volume : il n'a pas été supprimé.";
inline constexpr const char* mountBelowMessage =
    "Un autre volume est monté dans ce dossier : il a été laissé intact et le dossier n'a pas été "
    "supprimé en entier.";
inline constexpr const char* changedMessage = "L'élément a changé pendant la suppression.";
inline constexpr const char* changedSinceScanMessage =
    "L'élément a changé depuis l'analyse : il a été laissé intact.";

}  // namespace quillmere::FileRemover
