// quillmere-ui-bench duplicates FOLDER [--min-size BYTES] [--groups N] [--copies M]: "Doublons"
// over FOLDER (smallest size 1048576 by default) from the opening to the groups shown; then the
// same view handed a search result of N groups of M copies (2000 and 10 by default) under FOLDER's
// name, and what a user does with it: "Cocher les doublons", one tick, a filter typed and cleared,
// a scroll to the end.

#include <QAbstractButton>
#include <QScrollBar>

#include <cstdio>
#include <string>
#include <vector>

#include "app/SelectionBar.h"
#include "app/Tools/Duplicates/DuplicateGroupList.h"
#include "app/Tools/Duplicates/DuplicateGroupListModel.h"
#include "app/Tools/Duplicates/DuplicatesView.h"
#include "app/Tools/Duplicates/DuplicatesViewModel.h"
#include "app/Widgets/LinkButton.h"
#include "bench/ui/StallMeter.h"
#include "bench/ui/UiBenchCommand.h"
#include "core/Stream.h"

namespace quillmere::uibench {

namespace {

using Progress = DuplicateFinder::DuplicateProgress;

// Builds the result in memory only, largest groups first. With 2000 groups, group 0 has files of
// 1048576 + 2000 × 4096 = 9240576 bytes and group 1999 files of 1052672.
std::vector<DuplicateGroup> syntheticGroups(const FilePath& root, int64_t groups, int64_t copies) {
    std::vector<DuplicateGroup> result;
    result.reserve(static_cast<std::size_t>(groups));
    for (int64_t g = 0; g < groups; ++g) {
        std::vector<Entry> entries;
        const int64_t size = 1048576 + (groups - g) * 4096;
        for (int64_t c = 0; c < copies; ++c) {
            // Copies of one group share a file name and differ by folder, so each path is unique:
            // copy 3 of group 19 is "dossier 3/sous-dossier/fichier 19.bin" under the root.
            const FilePath url = root.appending("dossier " + std::to_string(c) + "/sous-dossier/fichier " +
                                                std::to_string(g) + ".bin");
            entries.push_back(Entry{url, url.lastComponent(), size, false, std::nullopt});
        }
        result.emplace_back(std::to_string(g), std::move(entries));
    }
    return result;
}

// Runs `action` in the event loop and lets a few turns go by, so the sync and painting it causes count.
void measureAction(const char* phase, const std::function<void()>& action) {
    // The measure ends on the 21st check, whether or not the action still has work queued.
    int turns = 0;
    const StallReport report = measureStalls(action, [&] { return ++turns > 20; });
    std::printf("phase\t%s\n", phase);
    printReport(report);
}

int duplicates(const UiInvocation& invocation) {
    bool valid = true;
    // Falls back on the default when the option is absent. A value that does not parse clears the
    // shared flag, so the three options are read first and checked together.
    const auto number = [&](const char* name, const char* fallback) {
        bool ok = true;
        const int64_t value = invocation.option(QString::fromLatin1(name))
                                  .value_or(QString::fromLatin1(fallback))
                                  .toLongLong(&ok);
        if (!ok) valid = false;
        return value;
    };
    const int64_t minimumSize = number("min-size", "1048576");
    const int64_t groupCount = number("groups", "2000");
    const int64_t copyCount = number("copies", "10");
    if (!valid || groupCount < 1 || copyCount < 2) {
        std::fprintf(stderr,
                     "--min-size, --groups and --copies take whole numbers (at least 1 group of 2)\n");
        return 2;
    }

    {
        // This block destroys the first view and model before the second pair is built, so the
        // rows of the real search do not weigh on the later phases.
        DuplicatesViewModel model;
        model.setMinimumSize(minimumSize);
        DuplicatesView view(model);
        view.resize(900, 600);
        view.show();
        // Until the groups are on screen: the view builds its list in the turn after the result.
        DuplicateGroupListModel* rows = view.groupList()->groupModel();
        // Each group takes one row of its own plus one per copy: groups of 3 and 2 copies make 4 +
        // 3 = 7 rows.
        const auto shownRows = [&] {
            std::size_t count = 0;
            for (const DuplicateGroup& group : model.groups()) count += group.entries.size() + 1;
            return count;
        };
        int settled = 0;
        const StallReport report = measureStalls(
            [&] { model.open(invocation.folder); },
            [&] {
                if (!model.state().isLoaded() || static_cast<std::size_t>(rows->rowCount()) != shownRows())
                    return false;
                // Ends on the fourth check with the result loaded and the row count matching. A
                // search that finds nothing gets here too, with 0 rows on both sides.
                return ++settled > 3;
            });
        std::printf("phase\tsearch\n");
        printReport(report);
        std::printf("files_examined\t%lld\ngroups\t%zu\ncopies\t%zu\n",
                    static_cast<long long>(model.scanned()), model.groups().size(),
                    model.allEntries().size());
    }

    DuplicatesViewModel model;
    std::vector<StreamProducer<Progress>> producers;
    // Replaces the disk search: the model receives a stream that this function feeds itself, and
    // the folder and smallest size are ignored. The producers stay in the outer vector so that the
    // result can be sent after open returns.
    model.setStreamSource([&](const FilePath&, int64_t) {
        auto [stream, producer] = makeStream<Progress>(StreamBuffering::NewestOnly);
        producers.push_back(producer);
        return stream;
    });
    DuplicatesView view(model);
    view.resize(900, 600);
    view.show();
    // Built ahead of the measure, so the cost of making the data is not counted as a stall.
    std::vector<DuplicateGroup> groups = syntheticGroups(invocation.folder, groupCount, copyCount);
    // By default 2000 × (10 + 1) = 22000 rows.
    const int expectedRows = static_cast<int>(groupCount * (copyCount + 1));
    DuplicateGroupListModel* rows = view.groupList()->groupModel();
    const StallReport shown = measureStalls(
        [&] {
            model.open(invocation.folder);
            // The order matters: back() needs the producer that the stream source adds during
            // open, and the value has to be sent before the stream is finished. The groups are
            // moved out, which works because the start action runs once.
            producers.back().yield(
                Progress(groupCount * copyCount, std::move(groups), Progress::Phase::done, false));
            producers.back().finish();
        },
        [&] { return model.state().isLoaded() && rows->rowCount() == expectedRows; });
    std::printf("phase\tshow %lld groups of %lld copies\n", static_cast<long long>(groupCount),
                static_cast<long long>(copyCount));
    printReport(shown);

    auto* bar = view.findChild<SelectionBar*>(QStringLiteral("selectionBar"));
    measureAction("keep one per group", [&] { bar->selectAllButton()->click(); });
    std::printf("ticked\t%zu\n", view.selection().size());
    // Setting the check-state role on the list model is also how Qt's standard item delegate ticks
    // a box.
    measureAction("one tick", [&] { rows->setData(rows->index(1), Qt::Checked, Qt::CheckStateRole); });
    // Among the default 2000 groups, 111 have file names containing this text: 19, 190 to 199 and
    // 1900 to 1999.
    measureAction("filter typed", [&] { view.setSearchText(QStringLiteral("fichier 19")); });
    measureAction("filter cleared", [&] { view.setSearchText(QString()); });
    measureAction("scroll to the end", [&] {
        QScrollBar* scroll = view.groupList()->verticalScrollBar();
        // The maximum is read inside the action, once the filter has been cleared, so it spans the
        // full list.
        scroll->setValue(scroll->maximum());
    });
    return 0;
}

const UiBenchRegistration duplicatesCommand(
    {QStringLiteral("duplicates"), QStringLiteral("FOLDER [--min-size BYTES] [--groups N] [--copies M]"),
     duplicates});

}  // namespace

}  // namespace quillmere::uibench
