#pragma once

#include "app/ToolDescriptor.h"

namespace quillmere::BuildCachesTool {

// "Caches de build", the sixth row of the sidebar.
extern const ToolDescriptor descriptor;

}  // namespace quillmere::BuildCachesTool
