#pragma once

#include "core/FilePath.h"

namespace quillmere {
class FolderSearchView;
class FolderSearchViewModel;
}  // namespace quillmere

namespace quillmere::uibench {

struct UiInvocation;

// Shows `view` at 900 × 600, opens the invocation's folder in `model` and runs the event loop to
// the final list; prints the stall report, the folders found and the bytes they hold; then, with
// --trash-all, every folder found to the Trash and back (DeletionUiBench). Returns the exit status.
int runFolderSearch(FolderSearchViewModel& model, FolderSearchView& view, const UiInvocation& invocation);

}  // namespace quillmere::uibench
