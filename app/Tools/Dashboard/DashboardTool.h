#pragma once

#include "app/ToolDescriptor.h"

namespace quillmere::DashboardTool {

// The first row of the sidebar and the tool shown when a window opens.
extern const ToolDescriptor descriptor;

}  // namespace quillmere::DashboardTool
