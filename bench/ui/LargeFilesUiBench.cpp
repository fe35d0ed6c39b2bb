// quillmere-ui-bench large-files FOLDER [--limit N] [--trash-all]: "Gros fichiers" over FOLDER, the
// count at N (500 by default; any number, not only those the picker offers), from the opening to
// the final list; then, with --trash-all, every file listed to the Trash and back (DeletionUiBench).

#include <cstdio>

#include "app/Tools/LargeFiles/LargeFilesView.h"
#include "app/Tools/LargeFiles/LargeFilesViewModel.h"
#include "bench/ui/DeletionUiBench.h"
#include "bench/ui/StallMeter.h"
#include "bench/ui/UiBenchCommand.h"

namespace quillmere::uibench {

namespace {

int largeFiles(const UiInvocation& invocation) {
    bool valid = true;
    const int64_t limit =
        invocation.option(QStringLiteral("limit")).value_or(QStringLiteral("500")).toLongLong(&valid);
    if (!valid) {
        std::fprintf(stderr, "--limit takes a whole number\n");
        return 2;
    }
    LargeFilesViewModel model;
    model.setLimit(limit);
    LargeFilesView view(model);
    view.resize(900, 600);
    view.show();

    const StallReport report =
        measureStalls([&] { model.open(invocation.folder); }, [&] { return model.state().isLoaded(); });
    printReport(report);
    std::printf("files_examined\t%lld\nlisted\t%zu\n", static_cast<long long>(model.scanCompleted()),
                model.entries().size());
    return trashAllAndUndo(invocation, model, view.selection());
}

const UiBenchRegistration largeFilesCommand({QStringLiteral("large-files"),
                                             QStringLiteral("FOLDER [--limit N] [--trash-all]"), largeFiles});

}  // namespace

}  // namespace quillmere::uibench
