#pragma once

#include "core/FilePath.h"

namespace quillmere {
class FolderSearchView;
class FolderSearchViewModel;
}  // namespace quillmere

namespace quillmere::uibench {

// Shows `view` at 900 × 600, opens `folder` in `model` and runs the event loop to the final list;
// prints the stall report, the folders found and the bytes they hold. Returns the exit status.
int runFolderSearch(FolderSearchViewModel& model, FolderSearchView& view, const FilePath& folder);

}  // namespace quillmere::uibench
