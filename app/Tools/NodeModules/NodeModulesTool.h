#pragma once

#include "app/ToolDescriptor.h"

namespace quillmere::NodeModulesTool {

// "node_modules", the third row of the sidebar.
extern const ToolDescriptor descriptor;

}  // namespace quillmere::NodeModulesTool
