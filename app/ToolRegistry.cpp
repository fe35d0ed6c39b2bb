/*
 * Gathers the tools' descriptors into one list, whose order is the order shown.
 */
#include "app/ToolRegistry.h"

#include "app/Tools/BuildCaches/BuildCachesTool.h"
#include "app/Tools/Dashboard/DashboardTool.h"
#include "app/Tools/DiskUsage/DiskUsageTool.h"
#include "app/Tools/Duplicates/DuplicatesTool.h"
#include "app/Tools/GitRepos/GitReposTool.h"
#include "app/Tools/LargeFiles/LargeFilesTool.h"
#include "app/Tools/NodeModules/NodeModulesTool.h"

namespace quillmere::ToolRegistry {

// The first call copies the descriptors. They are globals of other source files, so that call must
// come after static initialisation, when each is sure to be constructed.
const std::vector<ToolDescriptor>& all() {
    // The sidebar, top to bottom, one tool a line.
    // clang-format off
    static const std::vector<ToolDescriptor> tools{
        DashboardTool::descriptor,
        DiskUsageTool::descriptor,
        NodeModulesTool::descriptor,
        LargeFilesTool::descriptor,
        DuplicatesTool::descriptor,
        BuildCachesTool::descriptor,
        GitReposTool::descriptor,
    };
    // clang-format on
    return tools;
}

}  // namespace quillmere::ToolRegistry
