// quillmere-ui-bench node-modules FOLDER: the node_modules finder over FOLDER, from the opening
// to the final list (discovery, then every folder measured).

#include <cstdio>

#include "app/Tools/NodeModules/NodeModulesView.h"
#include "app/Tools/NodeModules/NodeModulesViewModel.h"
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
    return 0;
}

const UiBenchRegistration nodeModulesCommand({QStringLiteral("node-modules"), QStringLiteral("FOLDER"),
                                              nodeModules});

}  // namespace

}  // namespace quillmere::uibench
