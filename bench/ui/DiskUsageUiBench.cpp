// quillmere-ui-bench disk-usage FOLDER [--child NAME]: "Espace disque" over FOLDER, from the opening
// until the table shows the whole listing; then entering the child folder NAME (by default the
// largest child folder) until its table is full. Each phase prints its own report after a "phase"
// line.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <optional>

#include "app/EntryTable.h"
#include "app/Style/DisplayText.h"
#include "app/Tools/DiskUsage/DiskUsageView.h"
#include "app/Tools/DiskUsage/FolderNavigatorViewModel.h"
#include "bench/ui/StallMeter.h"
#include "bench/ui/UiBenchCommand.h"

namespace quillmere::uibench {

namespace {

std::optional<Entry> childToEnter(const std::vector<Entry>& entries, const std::optional<QString>& name) {
    for (const Entry& entry : entries) {  // largest first
        if (!entry.isDirectory) continue;
        if (!name || DisplayText::of(entry.name) == *name) return entry;
    }
    return std::nullopt;
}

int diskUsage(const UiInvocation& invocation) {
    FolderNavigatorViewModel model;
    DiskUsageView view(model);
    view.resize(900, 600);
    view.show();
    // The window's first paint (fonts, icon theme) happens before the user picks a folder.
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const auto* table = view.findChild<EntryTable*>(QStringLiteral("entryTable"));
    // Done once the listing ended and the table holds all of it, the last sync included.
    const auto shownWhole = [&] {
        return model.state().isLoaded() && table->entries().size() == model.entries().size();
    };

    std::printf("phase\topen\n");
    printReport(measureStalls([&] { model.open(invocation.folder); }, shownWhole));
    std::printf("children\t%zu\n", model.entries().size());

    const std::optional<Entry> child =
        childToEnter(model.entries(), invocation.option(QStringLiteral("child")));
    if (!child) {
        std::printf("no child folder to enter\n");
        return 0;
    }
    std::printf("phase\tenter %s\n", child->name.c_str());
    printReport(measureStalls([&] { model.activate(*child); }, shownWhole));
    std::printf("children\t%zu\n", model.entries().size());
    return 0;
}

const UiBenchRegistration diskUsageCommand({QStringLiteral("disk-usage"),
                                            QStringLiteral("FOLDER [--child NAME]"), diskUsage});

}  // namespace

}  // namespace quillmere::uibench
