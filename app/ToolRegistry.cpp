#include "app/ToolRegistry.h"

#include "app/Tools/BuildCaches/BuildCachesTool.h"
#include "app/Tools/Duplicates/DuplicatesTool.h"
#include "app/Tools/GitRepos/GitReposTool.h"
#include "app/Tools/LargeFiles/LargeFilesTool.h"
#include "app/Tools/NodeModules/NodeModulesTool.h"

namespace quillmere::ToolRegistry {

const std::vector<ToolDescriptor>& all() {
    // One line per tool, in sidebar order: dashboard, disk-usage, node-modules, large-files,
    // duplicates, build-caches, git-repos (for example `LargeFilesTool::descriptor,` with the
    // tool's header included above).
    static const std::vector<ToolDescriptor> tools{
        NodeModulesTool::descriptor,
        LargeFilesTool::descriptor,
        DuplicatesTool::descriptor,
        BuildCachesTool::descriptor,
        GitReposTool::descriptor,
    };
    return tools;
}

}  // namespace quillmere::ToolRegistry
