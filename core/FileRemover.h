#pragma once

#include <string>
#include <vector>

#include "core/FilePath.h"

namespace quillmere::FileRemover {

// An item that went to the Trash and can be put back.
struct TrashedItem {
    FilePath original;  // the very path the caller passed
    FilePath inTrash;   // where it is now, inside the trash's "files" folder

    friend bool operator==(const TrashedItem&, const TrashedItem&) = default;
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

// Puts each item back where it was, last item first (so a folder is back before what was trashed
// out of it earlier), never replacing anything and never creating a missing folder; an item that
// cannot go back stays in the Trash. The result's lists are in input order. Throws nothing.
RemovalResult restore(const std::vector<TrashedItem>& items);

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

}  // namespace quillmere::FileRemover
