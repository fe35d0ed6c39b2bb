// quillmere-ui-bench node-modules FOLDER [--trash-all]: the node_modules finder over FOLDER, from the
// opening to the final list (discovery, then every folder measured); then, with --trash-all, every
// folder found to the Trash and back (DeletionUiBench).

#include <cstdio>

#include "app/Tools/NodeModules/NodeModulesView.h"
#include "app/Tools/NodeModules/NodeModulesViewModel.h"
#include "bench/ui/DeletionUiBench.h"
#include "bench/ui/StallMeter.h"
#include "bench/ui/UiBenchCommand.h"

namespace quillmere::uibench {

namespace {

int nodeModules(const UiInvocation& invocation) {
    NodeModulesViewModel model;
    NodeModulesView view(model);
    view.resize(900, 600);
    view.show();

    const StallReport report =
        measureStalls([&] { model.open(invocation.folder); }, [&] { return model.state().isLoaded(); });
    printReport(report);
    std::printf("found\t%lld\nlisted\t%zu\nold\t%zu\n", static_cast<long long>(model.scanTotal()),
                model.entries().size(), model.oldEntries().size());
    return trashAllAndUndo(invocation, model, view.selection());
}

const UiBenchRegistration nodeModulesCommand({QStringLiteral("node-modules"),
                                              QStringLiteral("FOLDER [--trash-all]"), nodeModules});

}  // namespace

}  // namespace quillmere::uibench
