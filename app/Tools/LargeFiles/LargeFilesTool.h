#pragma once

#include "app/ToolDescriptor.h"

namespace quillmere::LargeFilesTool {

// "Gros fichiers", the fourth row of the sidebar.
extern const ToolDescriptor descriptor;

}  // namespace quillmere::LargeFilesTool
