#pragma once

// TrashFolders: the folders of the freedesktop.org Trash layout, wherever they lie: this user's
// home trash, another account's ("home/NAME/.local/share/Trash"), a sandboxed application's
// (".var/app/ID/data/Trash"), and those at the top of a volume (".Trash", ".Trash-<uid>").
//
// A folder is a trash when it is named ".Trash" or ".Trash-" followed by digits, or when it is
// named "Trash" and holds a "files" or an "info" folder (the layout every trash has once it has
// held an item). A folder named "Trash" without either is a user's own folder.

#include <string_view>

#include "core/FilePath.h"

namespace quillmere::TrashFolders {

// Whether the folder `name` inside the open folder `parentFd` is a trash (links not followed).
bool isTrashFolderAt(int parentFd, std::string_view name);

// Whether an item lies inside a trash: one of the folders above it is one. `path` is absolute.
bool isWithinTrash(const FilePath& path);

}  // namespace quillmere::TrashFolders
