#pragma once

#include <unordered_set>
#include <vector>

#include "core/DuplicateGroup.h"
#include "core/FilePath.h"
#include "core/FileRemover.h"

namespace quillmere {

// The last look at the disk before copies of a group are removed. The groups say what the search
// saw of each copy (its device, inode, size and modification time); between the search and the
// click, a copy may have been rewritten, replaced or removed. A copy asked for goes only when it is
// still the file the search saw, and only when its group keeps at least one other copy that is
// still intact, is not the same file under another path (a hard link or a bind mount made since)
// and lies outside a trash when the group has a copy outside one, unless every copy of the group
// was asked for.
namespace DuplicateCopyCheck {

// Why a copy stayed; the removal counts it as a failure.
inline constexpr const char* changedSinceSearchMessage =
    "Le fichier a changé depuis la recherche : il n'a pas été supprimé.";
inline constexpr const char* noIntactCopyMessage =
    "Aucune autre copie intacte de ce fichier ne resterait : il n'a pas été supprimé.";

struct Plan {
    // The copies that may go, as the search listed them: group order, then order within each group.
    std::vector<FileRemover::RemovalTarget> toRemove;
    std::vector<FileRemover::Failure> refused;  // the copies left in place, same order
};

// Splits the copies of `groups` whose path is in `targets` into those that may go and those that
// stay. Paths of `targets` that no group holds are ignored.
Plan plan(const std::vector<DuplicateGroup>& groups, const std::unordered_set<FilePath>& targets);

}  // namespace DuplicateCopyCheck

}  // namespace quillmere
