/*
 * Tests the search for the largest files below a folder, both as a blocking scan into a bounded
 * heap and as a stream of progress snapshots. oracleFiles() finds the expected files by its own
 * walk, and topOf() cuts that list to the limit under test. The stream tests rely on one rule:
 * snapshots are marked as discovering until a single final one with the full count. The stopping
 * tests bound how much work may follow a stop. Walks and tickers of streams run on detached
 * threads, which the fixture awaits after each test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "core/FileScanner.h"
#include "core/LargestFilesScan.h"
#include "core/ParallelFor.h"
#include "tests/core/ScanFixtures.h"
#include "tests/support/TempDir.h"

using namespace quillmere;
using namespace quillmere::testing;
using FileScanner::ScanProgress;
namespace Scan = quillmere::LargestFilesScan;

namespace {

// Equal sizes are common because sizes are whole blocks, so the path breaks ties. That leaves just
// one valid order, and whole lists can be compared with ==.
bool largestFirst(const Entry& a, const Entry& b) {
    return a.sizeBytes != b.sizeBytes ? a.sizeBytes > b.sizeBytes : a.url < b.url;
}

// Every file the scan must examine, largest first, found without the scanner's code: everything
// below the root that is neither a directory nor a link, outside version-control folders below it.
std::vector<Entry> oracleFiles(const FilePath& root) {
    namespace fs = std::filesystem;
    static const std::set<std::string> pruned{".git", ".hg", ".svn"};
    std::vector<Entry> files;
    for (auto it = fs::recursive_directory_iterator(root.bytes()); it != fs::recursive_directory_iterator();
         ++it) {
        struct stat st {};
        // An item that can't be examined is left out. Unlike this, a folder that can't be opened
        // makes the iterator throw, since no error_code is passed.
        if (::lstat(it->path().c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            // Only folders are pruned: this sits inside the directory branch, so a plain file
            // named .git goes on to be listed.
            if (pruned.count(it->path().filename().string())) it.disable_recursion_pending();
            continue;
        }
        if (S_ISLNK(st.st_mode)) continue;
        // Only the path, name and size are filled in; the other fields keep their defaults, as the
        // scan's entries are expected to.
        Entry entry;
        entry.url = FilePath(it->path().string());
        entry.name = it->path().filename().string();
        // Space allocated on disk, not file length. A file with several hard links is listed once
        // under each name.
        entry.sizeBytes = static_cast<int64_t>(st.st_blocks) * 512;
        files.push_back(std::move(entry));
    }
    std::sort(files.begin(), files.end(), largestFirst);
    return files;
}

std::vector<Entry> topOf(std::vector<Entry> files, std::size_t n) {
    // The min keeps resize() from padding the list with blank entries: a limit of 1000 on 25 files
    // leaves 25.
    files.resize(std::min(n, files.size()));
    return files;
}

// The entries kept, and the number of files looked at, which does not depend on the limit.
struct ScanResult {
    std::vector<Entry> top;
    int64_t examined;
};

// Runs the blocking scan with a chosen number of cores. The heap and the counter are read after it
// returns, when no worker is adding to them. The default token can never be stopped.
ScanResult scan(const FilePath& root, int64_t limit, unsigned cores, std::stop_token stop = {}) {
    BoundedTopHeap heap(limit);
    std::atomic<int64_t> examined{0};
    Scan::scanLargestFiles(root, heap, examined, stop, cores);
    return {heap.sortedSnapshot(), examined.load()};
}

// The rich tree plus what this scan treats specially.
FilePath makeScanTree(const TempDir& temp) {
    const FilePath root = makeRichTree(temp);  // includes tree/.git/objects/blob
    temp.writeFile("tree/a/.hg/store/data", 30000, 'h');
    temp.writeFile("tree/b/deep/.svn/pristine", 40000, 's');
    temp.writeFile("tree/worktree/.git", 200, 'g');        // a file named .git: an ordinary file
    temp.writeFile("tree/.cache/hidden/big", 60000, 'c');  // hidden folders are walked
    // Larger than the files written inside the tree here, so following the link to it would show
    // at once in the top entries.
    temp.writeFile("outside/huge", 500000, 'o');
    temp.makeSymlink("tree/a/link-to-huge", (temp / "outside/huge").bytes());
    // Sizes run from 1000 to 12000 bytes. With 4096-byte blocks the first four usually take the
    // same space, which puts the tie-break by path to work.
    for (int i = 0; i < 12; ++i)
        temp.writeFile("tree/many/m" + std::to_string(i) + "/f", 1000 * (i + 1), 'm');
    return root;
}

class LargestFilesScanTest : public ::testing::Test {
protected:
    // Keeps a walk left over from one test from running on into the next.
    void TearDown() override { waitForDetachedThreads(); }
};

TEST_F(LargestFilesScanTest, FindsTheLargestFilesOutsideVersionControlFolders) {
    TempDir temp;
    const FilePath root = makeScanTree(temp);
    const auto expected = oracleFiles(root);
    // Makes sure that the limits 3 and 10 really cut the list.
    ASSERT_GT(expected.size(), 20u);
    // One core, a few, and more than there is work for.
    for (const unsigned cores : {1u, 2u, 500u}) {
        for (const int64_t limit : {int64_t{3}, int64_t{10}, int64_t{1000}}) {
            const auto result = scan(root, limit, cores);
            EXPECT_EQ(result.top, topOf(expected, static_cast<std::size_t>(limit)))
                << cores << " cores, " << limit;
            // Files that don't make it into the heap are counted too, so the number is the same
            // for every limit.
            EXPECT_EQ(result.examined, static_cast<int64_t>(expected.size())) << cores << " cores";
        }
    }
    const auto top = FileScanner::findLargestFiles(root, 1000);
    EXPECT_EQ(top, expected);
    // These checks name their paths outright, so they hold even if the oracle and the scan shared
    // a mistake.
    const auto has = [&](const char* relative) {
        return std::any_of(top.begin(), top.end(), [&](const Entry& e) { return e.url == root / relative; });
    };
    EXPECT_TRUE(has("worktree/.git"));
    EXPECT_TRUE(has(".cache/hidden/big"));
    EXPECT_TRUE(has("pipe"));
    EXPECT_FALSE(has(".git/objects/blob"));
    EXPECT_FALSE(has("a/.hg/store/data"));
    EXPECT_FALSE(has("b/deep/.svn/pristine"));
    EXPECT_FALSE(has("a/link-to-huge"));
    for (const auto& entry : top) {
        EXPECT_FALSE(entry.isDirectory);
        EXPECT_FALSE(entry.modifiedAt.has_value());
        EXPECT_EQ(entry.name, entry.url.lastComponent());
    }
}

// Pruning applies to folders met below the root, never to the root itself: p1 and HEAD are both
// examined.
TEST_F(LargestFilesScanTest, RootNamedLikeAPrunedFolderIsScannedInFull) {
    TempDir temp;
    temp.writeFile(".git/objects/pack/p1", 8000, 'p');
    temp.writeFile(".git/HEAD", 20, 'h');
    const auto result = scan(temp / ".git", 10, 1);
    EXPECT_EQ(result.examined, 2);
    EXPECT_EQ(result.top, oracleFiles(temp / ".git"));
}

// A negative limit acts like 0. The walk still runs in full, so the final snapshot has no entries
// but the complete count.
TEST_F(LargestFilesScanTest, ZeroOrNegativeLimitKeepsNothingButCountsEverything) {
    TempDir temp;
    const FilePath root = makeScanTree(temp);
    const int64_t count = static_cast<int64_t>(oracleFiles(root).size());
    for (const int64_t limit : {int64_t{0}, int64_t{-5}}) {
        const auto snapshots = drainAll(Scan::findLargestFilesStream(
            root, limit, {2, std::chrono::milliseconds(1), StreamBuffering::Unbounded}));
        ASSERT_FALSE(snapshots.empty());
        for (const auto& s : snapshots) EXPECT_TRUE(s.entries.empty());
        EXPECT_EQ(snapshots.back(), (ScanProgress{{}, count, count, false}));
    }
}

// ---- The stream ---------------------------------------------------------------------------------

TEST_F(LargestFilesScanTest, EndsWithOneFinalSnapshotOfTheWholeScan) {
    TempDir temp;
    const FilePath root = makeScanTree(temp);
    const auto expected = oracleFiles(root);
    const auto count = static_cast<int64_t>(expected.size());
    const auto snapshots = drainAll(FileScanner::findLargestFilesStream(root, 5));
    ASSERT_FALSE(snapshots.empty());
    EXPECT_EQ(snapshots.back(), (ScanProgress{topOf(expected, 5), count, count, false}));
    // How many snapshots come before the last depends on timing. There may be none, and then this
    // loop checks nothing.
    for (std::size_t i = 0; i + 1 < snapshots.size(); ++i) EXPECT_TRUE(snapshots[i].isDiscovering);
}

TEST_F(LargestFilesScanTest, AWalkShorterThanOneTickGivesOnlyTheFinalSnapshot) {
    TempDir temp;
    temp.writeFile("root/a", 5000, 'a');
    temp.writeFile("root/b/c", 100, 'c');
    // Taken before the stream is created, so the time measured covers the whole walk.
    const auto start = std::chrono::steady_clock::now();
    const auto snapshots = drainAll(Scan::findLargestFilesStream(
        temp / "root", 10, {0, std::chrono::milliseconds(120), StreamBuffering::Unbounded}));
    // Once a full tick has passed, a discovering snapshot is legitimate and the count below would
    // prove nothing.
    if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(120)) {
        GTEST_SKIP() << "the machine was too busy to walk two files within one tick";
    }
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_FALSE(snapshots[0].isDiscovering);
    EXPECT_EQ(snapshots[0].completed, 2);
}

TEST_F(LargestFilesScanTest, NoTickEverFollowsTheFinalSnapshot) {
    TempDir temp;
    // These 12 files and the one in d0/e make 13, few enough for a walk to end while the ticker is
    // busy.
    for (int i = 0; i < 12; ++i) temp.writeFile("root/d" + std::to_string(i) + "/f", 100 * (i + 1), 'x');
    temp.writeFile("root/d0/e/g", 7000, 'y');
    const FilePath root = temp / "root";
    const int64_t count = static_cast<int64_t>(oracleFiles(root).size());
    // A ticker that never sleeps races the end of every walk.
    int ticks = 0;
    for (int run = 0; run < 200; ++run) {
        const auto snapshots = drainAll(Scan::findLargestFilesStream(
            root, 4, {2, std::chrono::nanoseconds(0), StreamBuffering::Unbounded}));
        ASSERT_FALSE(snapshots.empty());
        const ScanProgress& last = snapshots.back();
        ASSERT_FALSE(last.isDiscovering) << "run " << run;
        EXPECT_EQ(last.completed, count);
        int64_t previous = 0;
        for (std::size_t i = 0; i + 1 < snapshots.size(); ++i) {
            ASSERT_TRUE(snapshots[i].isDiscovering) << "run " << run << ", snapshot " << i;
            // The real total is unknown during the walk, so a tick gives the number found so far
            // as both values.
            EXPECT_EQ(snapshots[i].completed, snapshots[i].total);
            // Counts may stand still between two ticks but must not go back.
            EXPECT_GE(snapshots[i].completed, previous);
            EXPECT_LE(snapshots[i].completed, count);
            previous = snapshots[i].completed;
            ++ticks;
        }
    }
    // If every run gave only its final snapshot, the loop above would have checked no tick at all.
    EXPECT_GT(ticks, 0) << "the race was never run";
}

// ---- Stopping -----------------------------------------------------------------------------------

TEST_F(LargestFilesScanTest, AStopBeforeTheWalkExaminesNothing) {
    TempDir temp;
    // A file directly in the root and files in subfolders: neither kind may be counted after an
    // early stop.
    temp.writeFile("root/loose", 100, 'l');
    for (int i = 0; i < 10; ++i) temp.writeFile("root/d" + std::to_string(i) + "/f", 100, 'x');
    std::stop_source stop;
    stop.request_stop();
    const auto result = scan(temp / "root", 10, 1, stop.get_token());
    EXPECT_EQ(result.examined, 0);
}

TEST_F(LargestFilesScanTest, StoppedWalkersStopWithinTheCheckInterval) {
    TempDir temp;
    const int folders = 8;
    // More than the 2048 items allowed after a stop, so checking for it only between folders would
    // not be enough.
    const int perFolder = 2500;
    for (int d = 0; d < folders; ++d) {
        for (int f = 0; f < perFolder; ++f)
            temp.writeFile("root/d" + std::to_string(d) + "/f" + std::to_string(f), "");
    }
    const unsigned cores = 2;  // target 8: the eight folders are the units
    BoundedTopHeap heap(10);
    std::atomic<int64_t> examined{0};
    std::stop_source stop;
    std::thread walk([&] { Scan::scanLargestFiles(temp / "root", heap, examined, stop.get_token(), cores); });
    while (examined.load() == 0) std::this_thread::yield();
    // The wait above lets the walk get started, so the stop arrives after at least one file was
    // counted.
    stop.request_stop();
    // Read after the stop was requested. Read before it, files counted in between would wrongly
    // use up the allowance, which is 2 × 2048 = 4096 here.
    const int64_t atStop = examined.load();
    // The thread uses heap, examined and temp by reference, so it must end before they do, and
    // before the final count is read.
    walk.join();
    // Each worker handles at most 2048 items after the stop.
    EXPECT_LE(examined.load(), atStop + int64_t{cores} * 2048);
    // Holds even if the walk had finished all 20000 files before the stop took effect.
    EXPECT_LE(examined.load(), int64_t{folders} * perFolder);
}

TEST_F(LargestFilesScanTest, StoppingTheIterationEndsTheStreamWithoutAFurtherSnapshot) {
    TempDir temp;
    for (int d = 0; d < 10; ++d) {
        for (int f = 0; f < 300; ++f)
            temp.writeFile("root/d" + std::to_string(d) + "/f" + std::to_string(f), "x");
    }
    for (int run = 0; run < 5; ++run) {
        const auto stream = Scan::findLargestFilesStream(
            temp / "root", 3, {2, std::chrono::nanoseconds(0), StreamBuffering::Unbounded});
        const auto first = stream.next();
        ASSERT_TRUE(first.has_value());
        // With no pause between ticks more snapshots may already be waiting; after cancel() the
        // reader must not get those either.
        stream.cancel();
        EXPECT_FALSE(stream.next().has_value());
        EXPECT_TRUE(stream.isFinished());
        waitForDetachedThreads();  // the walk and the ticker end by themselves
    }
}

}  // namespace
