#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Tools/Dashboard/DashboardViewModel.h"
#include "core/Stream.h"
#include "tests/app/support/ScriptedStream.h"

namespace quillmere::testing {

// Runs the event loop until `done` holds (a walk of the real core ends) or a generous limit passes (a hang
// fails, not blocks).
template <class Predicate>
bool processEventsUntil(Predicate done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

inline VolumeUsage volume(const std::string& name, const std::string& path, int64_t total, int64_t available,
                          bool internal = true) {
    return VolumeUsage{name, FilePath(path), total, available, internal};
}

// A volume table that a test edits between refreshes, counting how often it is read.
struct FakeVolumes {
    std::vector<VolumeUsage> volumes;
    std::optional<VolumeUsage> main;
    int volumeReads = 0;
    int mainReads = 0;
    std::vector<std::string> readOrder;

    DashboardViewModel::VolumeSource source() {
        return {[this] {
                    ++volumeReads;
                    readOrder.push_back("volumes");
                    return volumes;
                },
                [this] {
                    ++mainReads;
                    readOrder.push_back("main");
                    return main;
                }};
    }
};

// The model's breakdown walks, played by the test: `analyses.last().push(scanningAt(4096))`.
using ScriptedAnalyses = ScriptedSource<FolderAnalyzer::Progress, const FilePath&>;

inline FolderAnalyzer::Progress scanningAt(int64_t scanned) {
    return {scanned, std::nullopt, FolderAnalyzer::Progress::Phase::scanning};
}

inline FolderAnalyzer::Progress doneWith(FolderSummary summary, int64_t scanned = 0) {
    return {scanned, std::move(summary), FolderAnalyzer::Progress::Phase::done};
}

inline FolderSummary summaryOf(std::vector<CategorySize> categories) {
    int64_t bytes = 0;
    int64_t files = 0;
    for (const CategorySize& category : categories) {
        bytes += category.totalBytes;
        files += category.fileCount;
    }
    return FolderSummary(std::move(categories), bytes, files);
}

}  // namespace quillmere::testing
