#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/FilePath.h"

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

}  // namespace quillmere::Trash
