/*
 * Checks the search for folders by name: which folders match, what the stream of snapshots looks
 * like, and how it ends. A search first walks the tree and sends a discovery snapshot per match,
 * carrying only the count so far, then measures the matches and sends a sizing snapshot after
 * each, with the list sorted by size. Several workers share the walk, so the tests sort whatever
 * may arrive in any order before comparing. Sizes land in a cache shared by the process, which the
 * fixture empties around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/DirectorySearch.h"
#include "core/FileScanner.h"
#include "core/ParallelFor.h"
#include "tests/core/ScanFixtures.h"
#include "tests/core/SnapshotSequence.h"
#include "tests/support/TempDir.h"

using namespace quillmere;
using namespace quillmere::testing;
using FileScanner::ScanProgress;
namespace Search = quillmere::DirectorySearch;

namespace {

// Paths relative to `root`, sorted, for comparing match sets.
std::vector<std::string> relative(const std::vector<FilePath>& paths, const FilePath& root) {
    // Each path must be the root itself, written as ".", or lie below it: the root's bytes and one
    // slash are cut off the front. Sorting removes the order in which the workers happened to find
    // the matches.
    std::vector<std::string> result;
    for (const auto& path : paths) {
        const std::string& bytes = path.bytes();
        result.push_back(bytes == root.bytes() ? "." : bytes.substr(root.bytes().size() + 1));
    }
    std::sort(result.begin(), result.end());
    return result;
}

std::vector<FilePath> matchesOf(const std::set<std::string>& names, const FilePath& root, unsigned cores) {
    // The count callback does nothing here, since only the set of matches matters. The number of
    // cores is passed on so that one case can run with different numbers of workers.
    return Search::directoryMatches(
        Search::NameSet(names), root, [](int64_t) {}, {}, cores);
}

class DirectorySearchTest : public ::testing::Test {
protected:
    void SetUp() override { FileScanner::clearCache(); }
    void TearDown() override {
        // Waiting comes before clearing: a search still running in the background could otherwise
        // put sizes back into the cache after it was emptied, and the next test would start with
        // them.
        waitForDetachedThreads();
        FileScanner::clearCache();
    }
};

// ---- Which folders match ------------------------------------------------------------------------

struct MatchCase {
    // Printed when the case fails, to tell the rows of the table apart.
    const char* what;
    std::set<std::string> names;
    std::vector<std::string> folders;  // made below the root
    std::vector<std::string> files;
    std::vector<std::pair<std::string, std::string>> links;  // name below the root -> target below temp
    std::string root = "root";                               // below temp
    std::vector<std::string> expected;                       // relative to the root
};

TEST_F(DirectorySearchTest, MatchesFollowTheNameAndPruningRules) {
    // Each row builds its own tree and lists the complete result, so a folder reported in excess
    // fails as surely as a missing one. Many rows hold a decoy that must stay out, such as a
    // nested match, a file or link with the searched name, or a name differing only in case.
    const std::vector<MatchCase> cases = {
        {"siblings found, nested not",
         {"node_modules"},
         {"a/node_modules/x/node_modules", "b/node_modules", "c/d/e/node_modules"},
         {},
         {},
         "root",
         {"a/node_modules", "b/node_modules", "c/d/e/node_modules"}},
        {"a match inside another searched name is not reported",
         {"build", "dist"},
         {"p/build/dist", "q/dist", "r/build"},
         {},
         {},
         "root",
         {"p/build", "q/dist", "r/build"}},
        {"nothing below version-control folders; hidden folders searched",
         {"node_modules"},
         {".git/node_modules", ".hg/x/node_modules", ".svn/node_modules", ".cache/node_modules",
          "s/.git/node_modules"},
         {},
         {},
         "root",
         {".cache/node_modules"}},
        {"a root named like a pruned folder is searched in full",
         {"node_modules"},
         {"a/node_modules", "b/c/node_modules"},
         {},
         {},
         ".svn",
         {"a/node_modules", "b/c/node_modules"}},
        {"searching .git finds the folders, never walks them; a file .git is no match",
         {".git"},
         {"repo/.git/modules/sub/.git", "other/.git"},
         {"worktree/.git", "repo/.gitignore"},
         {},
         "root",
         {"other/.git", "repo/.git"}},
        {"a link named like a match is neither reported nor followed",
         {"node_modules"},
         {"real/node_modules", "p"},
         {"node_modules"},
         {{"p/node_modules", "outside"}},
         "root",
         {"real/node_modules"}},
        {"names match exactly",
         {"build"},
         {"Build", "builds", "x/build.old", "y/build"},
         {"z/build"},
         {},
         "root",
         {"y/build"}},
        {"the root itself matches: nothing below is searched",
         {"node_modules"},
         {"a/node_modules", "b"},
         {},
         {},
         "node_modules",
         {"."}},
    };
    // One core, a few, and more than there is work for.
    for (const unsigned cores : {1u, 3u, 200u}) {
        for (const auto& c : cases) {
            // A new temporary folder for each case and core count keeps one tree's folders from
            // showing up in another's result.
            TempDir temp;
            temp.makeFolder(c.root);
            // Enough siblings that several workers share the walk.
            for (int i = 0; i < 12; ++i) temp.makeFolder(c.root + "/pad" + std::to_string(i) + "/deeper");
            // The target of the link case. It holds a node_modules of its own, so a search that
            // followed the link instead of reporting it would still give itself away with an extra
            // match.
            temp.writeFile("outside/node_modules/hidden/file", 10, 'o');
            for (const auto& folder : c.folders) temp.makeFolder(c.root + "/" + folder);
            for (const auto& file : c.files) temp.writeFile(c.root + "/" + file, 10, 'f');
            // Links come last because their parent folders must exist; p, for example, is made by
            // the folders loop.
            for (const auto& [name, target] : c.links)
                temp.makeSymlink(c.root + "/" + name, (temp / target).bytes());
            const FilePath root = temp / c.root;
            EXPECT_EQ(relative(matchesOf(c.names, root, cores), root), c.expected)
                << c.what << ", cores " << cores;
        }
    }
}

TEST_F(DirectorySearchTest, EachMatchIsReportedOnceWithItsCount) {
    TempDir temp;
    // The 40 matches are spread over 7 shared parents, p0 to p6, while q plus the index keeps each
    // path distinct.
    for (int i = 0; i < 40; ++i)
        temp.makeFolder("root/p" + std::to_string(i % 7) + "/q" + std::to_string(i) + "/node_modules");
    std::mutex mutex;
    std::vector<int64_t> counts;
    const auto matches = Search::directoryMatches(
        Search::NameSet({"node_modules"}), temp / "root",
        [&](int64_t n) {
            // The callback may run on several workers at once, and the vector can't take
            // concurrent pushes.
            std::lock_guard lock(mutex);
            counts.push_back(n);
        },
        {}, 2);
    EXPECT_EQ(matches.size(), 40u);
    // A set drops duplicates, so 40 here as well as above means that no match was reported twice.
    EXPECT_EQ(std::set<FilePath>(matches.begin(), matches.end()).size(), 40u);
    std::sort(counts.begin(), counts.end());
    // Once sorted, the counts must be exactly 1 to 40: a gap or a repeat would mean that two
    // workers read the same count. Their order of arrival is left open.
    for (int64_t i = 0; i < 40; ++i) EXPECT_EQ(counts[static_cast<std::size_t>(i)], i + 1);
}

// ---- Snapshot sequences -------------------------------------------------------------------------

Stream<ScanProgress> everySnapshot(const std::set<std::string>& names, const FilePath& root) {
    // Unbounded buffering keeps the snapshots the consumer hasn't taken yet, so tests can count
    // them exactly. With newest-only buffering the number would depend on timing.
    return Search::findDirectoriesStream(names, root, Search::Tuning{2, StreamBuffering::Unbounded});
}

TEST_F(DirectorySearchTest, EmptyResultSequences) {
    TempDir temp;
    temp.writeFile("root/a/b/file", 1000, 'x');
    // No entries, 0 of 0 measured, discovery over. Even a search that finds or reads nothing sends
    // this one snapshot, so a consumer learns that it has ended with an empty list.
    const ScanProgress emptyResult{{}, 0, 0, false};
    const std::vector<ScanProgress> expected{emptyResult};
    EXPECT_EQ(drainAll(everySnapshot({}, temp / "root")), expected) << "empty name set";
    EXPECT_EQ(drainAll(everySnapshot({}, temp / "missing")), expected) << "empty name set, nothing read";
    EXPECT_EQ(drainAll(everySnapshot({"node_modules"}, temp / "root")), expected) << "nothing found";
    EXPECT_EQ(drainAll(everySnapshot({"node_modules"}, temp / "missing")), expected) << "unreadable root";
    EXPECT_EQ(drainAll(FileScanner::findDirectoriesStream({}, temp / "root")), expected) << "public form";
}

TEST_F(DirectorySearchTest, RootMatchingGivesOneDiscoveryAndOneSizingSnapshot) {
    TempDir temp;
    temp.writeFile("node_modules/pkg/index.js", 5000, 'j');
    // This nested match must not be counted, as the search stops at the root, but its bytes still
    // belong to the root's size.
    temp.writeFile("node_modules/pkg/node_modules/dep/x", 3000, 'd');
    const FilePath root = temp / "node_modules";
    const auto snapshots = drainAll(everySnapshot({"node_modules"}, root));
    ASSERT_EQ(snapshots.size(), 2u);
    // The discovery snapshot has no entries and nothing measured, only a total of 1.
    EXPECT_EQ(snapshots[0], (ScanProgress{{}, 0, 1, true}));
    ASSERT_EQ(snapshots[1].entries.size(), 1u);
    const Entry& entry = snapshots[1].entries[0];
    EXPECT_EQ(entry.url, root);
    EXPECT_EQ(entry.name, "node_modules");
    EXPECT_EQ(entry.sizeBytes, oracleSize(root));
    EXPECT_TRUE(entry.isDirectory);
    EXPECT_TRUE(entry.modifiedAt.has_value());
    EXPECT_EQ(snapshots[1].completed, 1);
    EXPECT_EQ(snapshots[1].total, 1);
    EXPECT_FALSE(snapshots[1].isDiscovering);
}

TEST_F(DirectorySearchTest, NFoundGiveNDiscoveryThenNSizingSnapshots) {
    TempDir temp;
    // Sizes are listed out of order and lie far apart, so the final order can come only from
    // sorting and can't hinge on how the disk rounds them.
    const std::vector<std::pair<std::string, std::size_t>> matches = {{"a/node_modules", 20000},
                                                                      {"b/c/node_modules", 90000},
                                                                      {"d/node_modules", 50000},
                                                                      {"e/f/g/node_modules", 5000}};
    for (const auto& [folder, size] : matches) temp.writeFile("root/" + folder + "/lib/file", size, 'n');
    for (int i = 0; i < 10; ++i) temp.writeFile("root/other" + std::to_string(i) + "/file", 100, 'o');
    const FilePath root = temp / "root";
    const int64_t n = static_cast<int64_t>(matches.size());

    const auto snapshots = drainAll(everySnapshot({"node_modules"}, root));
    // With 4 matches that makes 8 snapshots: indexes 0 to 3 are discovery and 4 to 7 sizing.
    // Stopping here on a mismatch keeps the indexing below in range.
    ASSERT_EQ(snapshots.size(), 2 * matches.size());
    std::vector<int64_t> discoveryCounts;
    for (int64_t i = 0; i < n; ++i) {
        const auto& s = snapshots[static_cast<std::size_t>(i)];
        EXPECT_TRUE(s.isDiscovering);
        EXPECT_TRUE(s.entries.empty());
        EXPECT_EQ(s.completed, 0);
        discoveryCounts.push_back(s.total);
    }
    std::sort(discoveryCounts.begin(), discoveryCounts.end());  // workers may report out of order
    EXPECT_EQ(discoveryCounts, (std::vector<int64_t>{1, 2, 3, 4}));
    for (int64_t k = 1; k <= n; ++k) {
        // The k-th sizing snapshot follows the n discovery ones: with n = 4, k = 1 reads index 4
        // and k = 4 reads index 7, the last.
        const auto& s = snapshots[static_cast<std::size_t>(n + k - 1)];
        EXPECT_FALSE(s.isDiscovering);
        EXPECT_EQ(s.completed, k);
        EXPECT_EQ(s.total, n);
        ASSERT_EQ(s.entries.size(), static_cast<std::size_t>(k));
        // The strict comparison lets equal sizes stand in either order.
        EXPECT_TRUE(std::is_sorted(s.entries.begin(), s.entries.end(),
                                   [](const Entry& a, const Entry& b) { return a.sizeBytes > b.sizeBytes; }));
    }
    std::vector<std::string> order;
    for (const auto& entry : snapshots.back().entries) {
        order.push_back(entry.url.bytes().substr(root.bytes().size() + 1));
        EXPECT_EQ(entry.sizeBytes, oracleSize(entry.url));
        // Measured through the shared sizing, so the size cache now knows it.
        EXPECT_EQ(FileScanner::sizeCache().get(entry.url), entry.sizeBytes);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"b/c/node_modules", "d/node_modules", "a/node_modules",
                                               "e/f/g/node_modules"}));

    // The product's stream may drop snapshots a slow consumer did not take, never the last one.
    const auto newestOnly = drainAll(FileScanner::findNodeModulesStream(root));
    ASSERT_FALSE(newestOnly.empty());
    EXPECT_EQ(newestOnly.back(), snapshots.back());
    // The one-shot forms agree.
    EXPECT_EQ(FileScanner::findNodeModules(root), snapshots.back().entries);
    EXPECT_EQ(relative(FileScanner::locateNodeModules(root), root),
              (std::vector<std::string>{"a/node_modules", "b/c/node_modules", "d/node_modules",
                                        "e/f/g/node_modules"}));
    // An empty name set finds nothing, even in a tree that has matches for other names.
    EXPECT_TRUE(FileScanner::findDirectories({}, root).empty());
}

// The folders named `name` below `root` and their sizes, by a walk of the standard library that
// enters neither them nor version-control folders (the scanners share no code with it).
std::map<std::string, int64_t> independentMatches(const FilePath& root, const std::string& name) {
    namespace fs = std::filesystem;
    std::map<std::string, int64_t> found;
    for (auto it = fs::recursive_directory_iterator(root.bytes()); it != fs::recursive_directory_iterator();
         ++it) {
        // is_directory follows links, so a link to a folder passes it; the second check keeps
        // links out, as the search does.
        if (!it->is_directory() || it->is_symlink()) continue;
        const std::string leaf = it->path().filename().string();
        if (leaf == name) {
            found[it->path().string()] = oracleSize(FilePath(it->path().string()));
            // Keeps the next step of the iterator from entering this folder, so matches nested
            // inside it are never listed.
            it.disable_recursion_pending();
        } else if (leaf == ".git" || leaf == ".hg" || leaf == ".svn") {
            it.disable_recursion_pending();
        }
    }
    return found;
}

// Many matches measured while the consumer takes snapshots at different paces: whatever the pace
// and the buffering, the discovery comes first, then every sizing snapshot is sorted, grows
// without losing or reordering what the one before held, and the last one is exactly what an
// independent walk finds.
TEST_F(DirectorySearchTest, ManyMatchesTakenAtAnyPaceEndWithEveryMatchInOrder) {
    TempDir temp;
    constexpr int matchCount = 240;
    for (int i = 0; i < matchCount; ++i) {
        // The index in q makes each of the 240 paths unique, while the 13 p folders give the walk
        // some shared parents.
        const std::string folder =
            "root/p" + std::to_string(i % 13) + "/q" + std::to_string(i) + "/node_modules";
        // A few sizes only, so many matches tie and keep their completion order.
        temp.writeFile(folder + "/lib/file", static_cast<std::size_t>(1 + i % 5) * 4096, 'n');
        // Twelve matches (0, 20, up to 220) get a nested one. It adds to the size of the match
        // around it but not to the count, which stays at 240.
        if (i % 20 == 0) temp.writeFile(folder + "/inner/node_modules/x", 100, 'i');  // inside a match
    }
    temp.writeFile("root/.git/node_modules/f", 100, 'g');  // below a pruned folder
    const FilePath root = temp / "root";
    const std::map<std::string, int64_t> expected = independentMatches(root, "node_modules");
    // Checks the reference walk itself first; if it were wrong, the comparisons below would mean
    // nothing.
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(matchCount));

    using std::chrono::microseconds;
    for (const bool everyStep : {false, true}) {
        // From a consumer that takes snapshots without a pause to one that waits 4 ms before going
        // on, so that snapshots can pile up or be replaced in between.
        for (const microseconds pause : {microseconds(0), microseconds(300), microseconds(4000)}) {
            SCOPED_TRACE(::testing::Message() << (everyStep ? "every step" : "newest only") << ", pause "
                                              << pause.count() << " us");
            FileScanner::clearCache();  // measured again each time, not answered by the size cache
            const auto stream =
                everyStep ? everySnapshot({"node_modules"}, root) : FileScanner::findNodeModulesStream(root);
            const std::vector<ScanProgress> snapshots = takeAtPace(stream, pause);
            // The first snapshot no longer discovering splits the sequence in two; if there is
            // none, the sizing part is empty.
            const auto sizingStart = std::find_if(snapshots.begin(), snapshots.end(),
                                                  [](const ScanProgress& s) { return !s.isDiscovering; });
            for (auto it = snapshots.begin(); it != sizingStart; ++it) {
                EXPECT_TRUE(it->entries.empty());
                EXPECT_EQ(it->completed, 0);
            }
            // Newest-only buffering may drop discovery snapshots, so their number is fixed only
            // when every step is kept.
            if (everyStep) {
                EXPECT_EQ(sizingStart - snapshots.begin(), matchCount);
            }
            const std::vector<ScanProgress> sizing(sizingStart, snapshots.end());
            expectGrowingSnapshots(sizing, matchCount, everyStep);
            // back() on an empty vector is undefined, so this round ends here.
            if (sizing.empty()) continue;
            std::map<std::string, int64_t> listed;
            // The map compares paths and sizes regardless of order; the order was checked by
            // expectGrowingSnapshots.
            for (const Entry& entry : sizing.back().entries) listed[entry.url.bytes()] = entry.sizeBytes;
            EXPECT_EQ(listed, expected);
        }
    }
}

TEST_F(DirectorySearchTest, CancelledSearchSendsNothingMore) {
    TempDir temp;
    for (int i = 0; i < 30; ++i) temp.writeFile("root/p" + std::to_string(i) + "/node_modules/f", 4000, 'c');
    const FilePath root = temp / "root";
    // Cancelled at once, after the first discovery snapshot, after the first sizing snapshot.
    for (const int takeBeforeCancel : {0, 1, 31}) {
        const auto stream = everySnapshot({"node_modules"}, root);
        for (int i = 0; i < takeBeforeCancel; ++i) ASSERT_TRUE(stream.next().has_value());
        stream.cancel();
        // The unbounded buffer may still hold snapshots when the stream is cancelled, and none of
        // them may come out afterwards.
        EXPECT_FALSE(stream.next().has_value());
        EXPECT_TRUE(stream.isFinished());
        // Also keeps the search from running into the next round, or on after the temporary folder
        // is deleted at the end of the test.
        waitForDetachedThreads();  // the search ends by itself
    }
}

}  // namespace
