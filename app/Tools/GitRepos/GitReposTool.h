#pragma once

#include "app/ToolDescriptor.h"

namespace quillmere::GitReposTool {

// "Dépôts Git", the seventh and last row of the sidebar.
extern const ToolDescriptor descriptor;

}  // namespace quillmere::GitReposTool
