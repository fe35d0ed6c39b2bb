#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/FilePath.h"
#include "core/FileRemover.h"
#include "core/ParentFolders.h"

namespace quillmere::Trash {

// Moves one item (a symbolic link as itself) into the trash of the file system that holds it:
// the home trash for items on the home trash's file system, else the trash at the top of the
// item's mount ($topdir/.Trash/$uid when that is a real sticky folder, else $topdir/.Trash-$uid).
// Writes the .trashinfo record first, then renames the item without replacing anything; nothing
// is ever copied. The trash folder and anything inside it are refused (EINVAL). Returns the
// item's new path inside the trash's "files" folder.
// Throws FileOperationError; on failure nothing is left behind.
FilePath moveToTrash(const FilePath& item);

// Moves an item that moveToTrash put away back to `original`, never replacing an existing item and
// never creating a missing parent folder, then deletes its .trashinfo record.
// Throws FileOperationError; on failure the item stays in the trash.
void restore(const FilePath& inTrash, const FilePath& original);

// One batch of moves to the Trash, or back from it. What stays the same from one item to the next
// (the home trash's path and device, the trash folders of each file system, open, the mount table,
// the folders items go back to) is found once, so that an item costs a few system calls whatever
// the batch and the Trash hold. A trashed item gets its own name in constant expected time: its
// name, else its name and ".2", else its name and a random suffix. A batch's state belongs to the
// one thread that runs it.
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // moveToTrash() for the entry `name` of `folder`, read as `item`. A folder that is a mount
    // point (FileRemover::mountPointMessage) or that holds one (FileRemover::mountBelowMessage) is
    // refused: the volume would go into the Trash with it, and a later emptying would wipe it.
    FilePath moveToTrash(const ParentFolders::Folder& folder, const std::string& name,
                         const ParentFolders::Item& item);

    // restore() for an item a removal put away. When the item's identity is known, an item of the
    // Trash that is another file (its name taken again after the Trash was emptied) stays there.
    void restore(const FileRemover::TrashedItem& item);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// $XDG_DATA_HOME/Trash, with ~/.local/share when XDG_DATA_HOME is unset or not absolute.
FilePath homeTrash();

// The Path value of a .trashinfo record: every byte but letters, digits, "-._~/" as %XX.
std::string encodePath(std::string_view bytes);
// The bytes back from an encoded Path value; nothing for a malformed escape.
std::optional<std::string> decodePath(std::string_view text);

// The sentences of the failures that are not a plain system error.
inline constexpr const char* noUsableTrashMessage =
    "Ce volume n'a pas de corbeille utilisable : l'élément n'a pas été déplacé. "
    "Il peut être supprimé définitivement.";
inline constexpr const char* notInTrashMessage = "L'élément n'est plus dans la corbeille.";
inline constexpr const char* missingParentMessage = "Le dossier d'origine n'existe plus.";
// Refused restores of an item that is still in the Trash.
inline constexpr const char* recordUnreadableMessage =
    "Les informations de restauration de l'élément sont absentes ou illisibles : il est resté dans "
    "la corbeille.";
inline constexpr const char* originMovedMessage =
    "Le chemin d'origine mène désormais à un autre dossier : l'élément est resté dans la corbeille.";
inline constexpr const char* otherOriginMessage =
    "La corbeille indique un autre emplacement d'origine pour cet élément : il y est resté.";

}  // namespace quillmere::Trash
