#pragma once

namespace quillmere {
class ListToolViewModel;
class SelectionSet;
}  // namespace quillmere

namespace quillmere::uibench {

struct UiInvocation;

// With --trash-all on the command line: once the tool's list is final, every entry is ticked and
// moved to the Trash as the confirmation's "Mettre à la corbeille" does, then "Annuler" brings it
// back. Each prints its report after a "phase" line ("phase trash", "phase undo"), the view's
// refresh of the list at the end included. Returns the exit status (0 without --trash-all).
int trashAllAndUndo(const UiInvocation& invocation, ListToolViewModel& model, SelectionSet& selection);

}  // namespace quillmere::uibench
