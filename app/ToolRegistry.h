#pragma once

#include <vector>

#include "app/ToolDescriptor.h"

namespace quillmere {

// The composition root of the tools: the only place that knows them all.
namespace ToolRegistry {

// The tools in sidebar order, made once.
const std::vector<ToolDescriptor>& all();

}  // namespace ToolRegistry

}  // namespace quillmere
