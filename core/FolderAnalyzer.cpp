/*
 * Sums on-disk bytes and file counts per kind of file in one parallel walk, then merges and sorts
 * them into a summary. The walker's threads call one shared visitor, which adds to per-thread
 * tallies and takes a lock only for files with several links. The totals are merged once the walk
 * has returned, and a cancelled walk drops them. The stream and the blocking form both run this
 * same computation through the scan launcher and differ in how progress and the result reach the
 * caller.
 */
#include "core/FolderAnalyzer.h"

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/DirectoryWalker.h"
#include "core/Locked.h"
#include "core/ParallelFor.h"
#include "core/PerThread.h"
#include "core/ProgressPoints.h"
#include "core/ScanLaunch.h"

namespace quillmere::FolderAnalyzer {

namespace {

namespace Walker = DirectoryWalker;

// The extension of a name by FilePath::extension's rule: after the last dot, none when that dot
// is the first or the last character.
std::string_view extensionOf(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // "a.tar.gz" gives "gz", while ".bashrc", "name." and "README" give the empty view.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return {};
    return name.substr(dot + 1);
}

// Sums of one worker, indexed by the numeric value of FileKind::Case, so those values must stay
// below caseCount.
struct Tally {
    std::array<int64_t, FileKind::caseCount> bytes{};
    std::array<int64_t, FileKind::caseCount> files{};
};

class BreakdownWalk final : public Walker::Visitor {
public:
    BreakdownWalk(const std::function<bool()>& isCancelled, const std::function<void(int64_t)>& onScan)
        : points_(isCancelled, onScan) {}

    Walker::Action visit(Walker::Item& item) override {
        switch (item.kind()) {
            case Walker::Kind::Directory:
            case Walker::Kind::Symlink:
            case Walker::Kind::Unreadable:
                return Walker::Action::Continue;  // links and unreadable items count nothing
            case Walker::Kind::Regular:
            case Walker::Kind::Other:
                break;
        }
        // Comes before the hard-link test, so further names of a linked file advance the progress
        // count although they add nothing to the totals.
        if (!points_.pass(points_.count())) return Walker::Action::Stop;
        // The link count is tested first, so files with a single name never touch the shared set
        // or its lock.
        if (item.info().linkCount > 1 && !firstName(item.info())) return Walker::Action::Continue;
        const std::size_t kind = static_cast<FileKind::Case>(FileKind::of(extensionOf(item.name())));
        Tally& tally = tallies_.local();
        tally.bytes[kind] += item.info().allocatedBytes;
        tally.files[kind] += 1;
        return Walker::Action::Continue;
    }

    bool cancelled() const { return points_.cancelled(); }

    // Call only after the walk has returned, when no worker is still adding to its tally.
    FolderSummary summary() {
        Tally total;
        tallies_.forEach([&](const Tally& one) {
            for (std::size_t k = 0; k < FileKind::caseCount; ++k) {
                total.bytes[k] += one.bytes[k];
                total.files[k] += one.files[k];
            }
        });
        FolderSummary result;
        for (FileKind kind : FileKind::allCases()) {
            const std::size_t k = static_cast<FileKind::Case>(kind);
            // Tests the file count and not the bytes, so a kind with nothing but empty files still
            // gets its category.
            if (total.files[k] == 0) continue;
            result.categories.emplace_back(kind, total.bytes[k], total.files[k]);
            result.totalBytes += total.bytes[k];
            result.totalFiles += total.files[k];
        }
        // Equal totals keep the kinds' declaration order.
        std::stable_sort(
            result.categories.begin(), result.categories.end(),
            [](const CategorySize& a, const CategorySize& b) { return a.totalBytes > b.totalBytes; });
        return result;
    }

private:
    // A file with several links counts once, under the first of its names met.
    bool firstName(const Walker::Info& info) {
        // emplace reports true only for the insertion that succeeded. Lookup and insertion share
        // one lock, so two workers meeting two names of a file at once cannot both count it. The
        // device is part of the key because inode numbers repeat between file systems.
        return linkedFiles_.withLock(
            [&](auto& seen) { return seen.emplace(info.device, info.inode).second; });
    }

    ProgressPoints points_;
    PerThread<Tally> tallies_;
    Locked<std::set<std::pair<dev_t, ino_t>>> linkedFiles_;
};

}  // namespace

FolderSummary computeSummary(const FilePath& under, const std::function<bool()>& isCancelled,
                             const std::function<void(int64_t)>& onScan) {
    BreakdownWalk walk(isCancelled, onScan);
    Walker::Options options;
    options.threads = 0;
    // The visitor needs the link count, device, inode and allocated size of each file.
    options.readInfo = true;
    options.prunedNames = Walker::versionControlFolderNames();
    Walker::walk(under.standardized(), walk, options);
    // The tallies of a stopped walk cover only part of the tree, so they are not handed out.
    if (walk.cancelled()) return {};
    return walk.summary();
}

Stream<Progress> stream(const FilePath& under) {
    return launchScan<Progress>(
        StreamBuffering::NewestOnly, ThreadPriority::Utility,
        [folder = under.standardized()](const StreamProducer<Progress>& producer, std::stop_token stop) {
            // Written by the progress callback, which runs during the walk, and read again for the
            // done snapshot.
            Locked<int64_t> lastCount(0);
            FolderSummary summary = computeSummary(
                folder, [&] { return stop.stop_requested(); },
                [&](int64_t count) {
                    lastCount.withLock([&](int64_t& value) { value = count; });
                    producer.yield(Progress(count, std::nullopt, Progress::Phase::scanning));
                });
            // A cancelled computation returns the same empty summary as an empty folder, so
            // without this test it would be sent as a finished result.
            if (stop.stop_requested()) return;
            // With 10000 files the callback last ran at 8192, so the done snapshot carries 8192
            // while its summary has the exact total.
            const int64_t count = lastCount.withLock([](const int64_t& value) { return value; });
            producer.yield(Progress(count, std::move(summary), Progress::Phase::done));
        });
}

FolderSummary summarize(const FilePath& under, std::stop_token cancel) {
    return runScanAndWait(ThreadPriority::Utility, std::move(cancel),
                          [folder = under.standardized()](std::stop_token stop) {
                              return computeSummary(
                                  folder, [&] { return stop.stop_requested(); }, nullptr);
                          });
}

}  // namespace quillmere::FolderAnalyzer
