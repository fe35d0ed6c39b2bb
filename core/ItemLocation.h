#pragma once

#include <string>

#include "core/FilePath.h"

namespace quillmere {

// An item as the folder that holds it and its name there, for the *at() system calls, which
// act on the entry itself and never follow it when it is a link.
struct ItemLocation {
    FilePath folder;
    std::string name;

    // Throws FileOperationError(EINVAL) for a relative path, the root and "." or "..", which
    // name no entry of their own, and for a path holding a NUL byte.
    static ItemLocation of(const FilePath& item);
};

}  // namespace quillmere
