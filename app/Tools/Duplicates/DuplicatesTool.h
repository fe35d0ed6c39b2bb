#pragma once

#include "app/ToolDescriptor.h"

namespace quillmere::DuplicatesTool {

// "Doublons", the fifth row of the sidebar.
extern const ToolDescriptor descriptor;

}  // namespace quillmere::DuplicatesTool
