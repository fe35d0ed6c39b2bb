// quillmere-ui-bench dashboard FOLDER: the Dashboard's type breakdown of FOLDER, from the pick to
// the legend, and the time one "Actualiser" (a synchronous read of the volumes) holds the window.

#include <chrono>
#include <cstdio>

#include "app/Tools/Dashboard/DashboardView.h"
#include "app/Tools/Dashboard/DashboardViewModel.h"
#include "bench/ui/StallMeter.h"
#include "bench/ui/UiBenchCommand.h"

namespace quillmere::uibench {

namespace {

int dashboard(const UiInvocation& invocation) {
    DashboardViewModel model;
    DashboardView view(model);
    view.resize(900, 600);
    view.show();

    const auto before = std::chrono::steady_clock::now();
    model.refresh();
    const auto refresh =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - before);

    using Kind = DashboardViewModel::AnalysisState::Kind;
    const StallReport report = measureStalls([&] { model.analyze(invocation.folder); },
                                             [&] { return model.analysisState().kind() == Kind::loaded; });
    printReport(report);
    std::printf("refresh_ms\t%.1f\nvolumes\t%zu\n", double(refresh.count()) / 1000, model.volumes().size());
    if (model.summary()) {
        std::printf("files_counted\t%lld\nkinds\t%zu\n", static_cast<long long>(model.summary()->totalFiles),
                    model.summary()->categories.size());
    }
    return 0;
}

const UiBenchRegistration dashboardCommand({QStringLiteral("dashboard"), QStringLiteral("FOLDER"),
                                            dashboard});

}  // namespace

}  // namespace quillmere::uibench
