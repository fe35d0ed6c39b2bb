/*
 * Gives the folder-finding tools one shared measured run: each caller brings its own model and
 * view, the wait ends when the model reports its state as loaded, and the view's selection then
 * serves the Trash phase.
 */
#include "bench/ui/FolderSearchUiBench.h"

#include <cstdio>

#include "app/Tools/FolderSearch/FolderSearchView.h"
#include "app/Tools/FolderSearch/FolderSearchViewModel.h"
#include "bench/ui/DeletionUiBench.h"
#include "bench/ui/StallMeter.h"
#include "bench/ui/UiBenchCommand.h"

namespace quillmere::uibench {

int runFolderSearch(FolderSearchViewModel& model, FolderSearchView& view, const UiInvocation& invocation) {
    const FilePath& folder = invocation.folder;
    view.resize(900, 600);
    view.show();
    const StallReport report =
        measureStalls([&] { model.open(folder); }, [&] { return model.state().isLoaded(); });
    printReport(report);
    std::printf("folders_found\t%lld\nlisted\t%zu\nbytes\t%lld\n", static_cast<long long>(model.scanTotal()),
                model.entries().size(), static_cast<long long>(model.totalSize()));
    // This phase alone decides the exit status.
    return trashAllAndUndo(invocation, model, view.selection());
}

}  // namespace quillmere::uibench
