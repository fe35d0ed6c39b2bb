// A scan that could not complete (its stream failed, as when it ran out of memory) puts the tool that
// ran it in its error state with the stream's message, and drops what the scan had shown so far.

#include <gtest/gtest.h>

#include <string>

#include "app/Tools/Dashboard/DashboardViewModel.h"
#include "app/Tools/DiskUsage/FolderNavigatorViewModel.h"
#include "app/Tools/Duplicates/DuplicatesViewModel.h"
#include "app/Tools/LargeFiles/LargeFilesViewModel.h"
#include "tests/app/Tools/Dashboard/DashboardTestSupport.h"
#include "tests/app/Tools/Duplicates/DuplicatesTestSupport.h"
#include "tests/app/support/ScriptedStream.h"
#include "tests/app/support/ToolTestSupport.h"

namespace quillmere {
namespace {

using testing::deliverPending;
using testing::ScriptedSource;
using Listing = FileScanner::ScanProgress;

// Serves both as the message fed into the failing streams and as the text expected in the error
// state, so the comparison is exact, accents included.
const std::string outOfMemory = "Mémoire insuffisante : l'analyse a été interrompue.";

// Built on each call from the same message, so the tests compare whole states and a different
// error text fails as surely as a different state.
ToolState failed() { return ToolState::error(QString::fromStdString(outOfMemory)); }

Entry listed(const char* path, int64_t size) {
    return Entry{FilePath(path), FilePath(path).lastComponent(), size, false, std::nullopt};
}

class ScanFailureTest : public testing::ToolTest {};

TEST_F(ScanFailureTest, AListToolShowsTheFailureInsteadOfItsPartialList) {
    ScriptedSource<Listing, const FilePath&, int64_t> scans;
    LargeFilesViewModel model;
    // The source has to be in place before open, which asks it for a stream; scans.last() is that
    // stream.
    model.setStreamSource(scans.source());
    model.open(temp_.path());
    scans.last().push(Listing{{listed("/r/big", 900), listed("/r/small", 10)}, 2, 2, true});
    deliverPending();
    // Without two entries on show here, the empty list after the failure would prove nothing.
    ASSERT_EQ(model.entries().size(), 2u);

    scans.last().fail(outOfMemory);
    deliverPending();
    EXPECT_EQ(model.state(), failed());
    EXPECT_TRUE(model.entries().empty());
    EXPECT_FALSE(model.isDiscovering());

    // Scanning again starts afresh.
    model.open(temp_.path());
    // Checked before events are delivered: opening alone must already have replaced the error of
    // the previous scan.
    EXPECT_EQ(model.state(), ToolState::scanning());
    // Finishing without a single value is a success with nothing found, so the state is loaded and
    // not an error.
    scans.last().finish();
    deliverPending();
    EXPECT_EQ(model.state(), ToolState::loaded());
}

TEST_F(ScanFailureTest, TheExplorerShowsTheFailureOfAListing) {
    ScriptedSource<Listing, const FilePath&, bool> listings;
    FolderNavigatorViewModel model;
    model.setStreamSource(listings.source());
    // A callback that does nothing stands in for the cache invalidation, so the listing depends on
    // the scripted stream alone.
    model.setCacheInvalidation([](const FilePath&) {});
    model.open(temp_.path());
    listings.last().push(Listing{{listed("/r/a", 30)}, 1, 4, false});
    deliverPending();
    ASSERT_EQ(model.entries().size(), 1u);

    listings.last().fail(outOfMemory);
    deliverPending();
    EXPECT_EQ(model.state(), failed());
    EXPECT_TRUE(model.entries().empty());
}

TEST_F(ScanFailureTest, TheDuplicateFinderShowsTheFailureOfASearch) {
    testing::Searches searches;
    DuplicatesViewModel model;
    model.setStreamSource(searches.source());
    model.open(temp_.path());
    // Puts the search in its hashing phase with no groups yet, so the failure arrives in the
    // middle of the work.
    testing::send(searches, DuplicateFinder::DuplicateProgress(
                                4096, {}, DuplicateFinder::DuplicateProgress::Phase::hashing, false));
    searches.last().fail(outOfMemory);
    deliverPending();
    EXPECT_EQ(model.state(), failed());
    EXPECT_TRUE(model.groups().empty());
}

TEST_F(ScanFailureTest, TheDashboardShowsTheFailureOfABreakdown) {
    testing::FakeVolumes volumes;
    testing::ScriptedAnalyses analyses;
    DashboardViewModel model(volumes.source());
    model.setStreamSource(analyses.source());
    model.analyze(temp_.path());
    // Progress comes first, so the failure interrupts an analysis already under way.
    analyses.last().push(testing::scanningAt(4096));
    deliverPending();

    // A failure without a message (there was no memory even for it) reads as running out of memory.
    analyses.last().fail(std::string());
    deliverPending();
    EXPECT_EQ(model.analysisState(),
              DashboardViewModel::AnalysisState::error(QString::fromStdString(outOfMemory)));
    // No summary may remain beside the error, or partial figures could pass for a finished
    // breakdown.
    EXPECT_FALSE(model.summary());
}

}  // namespace
}  // namespace quillmere
