#pragma once

#include <QString>

#include <cstdint>

#include "core/FileRemover.h"

namespace quillmere {

// The status line that reports a batch removal: "3 élément(s) · 1,2 Mo mis à la corbeille." when
// everything went, "2 supprimé(s) définitivement, 1 en échec." when something failed (no size
// then). `freed` is shown as given; only the counts of the result are read.
QString removalMessage(const FileRemover::RemovalResult& result, int64_t freed, bool permanently);

}  // namespace quillmere
