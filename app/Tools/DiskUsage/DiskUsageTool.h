#pragma once

#include "app/ToolDescriptor.h"

namespace quillmere::DiskUsageTool {

// "Espace disque", the second row of the sidebar.
extern const ToolDescriptor descriptor;

}  // namespace quillmere::DiskUsageTool
