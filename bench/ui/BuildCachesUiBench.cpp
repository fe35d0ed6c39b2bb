// quillmere-ui-bench build-caches FOLDER: "Caches de build" over FOLDER with every ecosystem
// enabled, from the opening to the final list.

#include "app/Tools/BuildCaches/BuildCachesView.h"
#include "app/Tools/BuildCaches/BuildCachesViewModel.h"
#include "bench/ui/FolderSearchUiBench.h"
#include "bench/ui/UiBenchCommand.h"

namespace quillmere::uibench {

namespace {

int buildCaches(const UiInvocation& invocation) {
    BuildCachesViewModel model;
    BuildCachesView view(model);
    return runFolderSearch(model, view, invocation);
}

const UiBenchRegistration buildCachesCommand({QStringLiteral("build-caches"),
                                              QStringLiteral("FOLDER [--trash-all]"), buildCaches});

}  // namespace

}  // namespace quillmere::uibench
