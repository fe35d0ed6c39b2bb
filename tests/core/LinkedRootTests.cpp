// A folder the user picks may be a symbolic link to a folder (a home's "Documents" pointing at
// another disk): every scan follows that link, and only that one, and keeps the path picked.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/DuplicateFinder.h"
#include "core/FileScanner.h"
#include "core/FolderAnalyzer.h"
#include "core/ParallelFor.h"
#include "tests/core/ScanFixtures.h"
#include "tests/support/TempDir.h"

using namespace quillmere;
using namespace quillmere::testing;

namespace {

// Builds a real folder, disk/docs, reached through home/Documents and through home/Again, a link
// to that link. The link elsewhere inside it leads to a large file and a second node_modules,
// which show up in the results if a scan follows links below the root.
class LinkedRoot : public ::testing::Test {
protected:
    void SetUp() override {
        temp.writeFile("disk/docs/report", 5000, 'r');
        temp.writeFile("disk/docs/sub/big", 90000, 'b');
        temp.writeFile("disk/docs/sub/node_modules/x", 100, 'x');
        temp.writeFile("disk/docs/copy1", "the same words");
        temp.writeFile("disk/docs/copy2", "the same words");
        temp.writeFile("outside/huge", 500000, 'o');
        temp.writeFile("outside/node_modules/y", 100, 'y');
        temp.makeSymlink("disk/docs/elsewhere", (temp / "outside").bytes());  // below the root: not followed
        temp.makeSymlink("home/Documents", (temp / "disk/docs").bytes());
        temp.makeSymlink("home/Again", (temp / "home/Documents").bytes());  // a link to the link
        // Sizes cached by an earlier test must not answer for this tree.
        FileScanner::clearCache();
    }
    void TearDown() override {
        // The wait comes first, since a walk still running could put sizes back into the cache
        // after it was cleared.
        waitForDetachedThreads();
        FileScanner::clearCache();
    }

    // Paths of entries relative to `root`, sorted; "!" for one that lies elsewhere.
    static std::vector<std::string> relative(const std::vector<Entry>& entries, const FilePath& root) {
        std::vector<std::string> names;
        for (const Entry& entry : entries) {
            const std::string& path = entry.url.bytes();
            // The slash is part of the comparison, so /x/docs2 doesn't pass as lying below
            // /x/docs.
            const bool below = path.compare(0, root.bytes().size() + 1, root.bytes() + "/") == 0;
            names.push_back(below ? path.substr(root.bytes().size() + 1) : "!" + path);
        }
        // The scans return different orders, by size for instance, and only the set of paths
        // matters here.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir temp;
};

// Results must carry the path that was picked. An entry under the resolved disk/docs would come
// back from relative() with a "!" and fail the comparison.
TEST_F(LinkedRoot, EveryScanFollowsTheRootOnly) {
    const FilePath real = temp / "disk/docs";
    for (const FilePath& root : {temp / "home/Documents", temp / "home/Again"}) {
        // The link elsewhere is listed as a child like the others; it just isn't entered.
        const std::vector<std::string> children{"copy1", "copy2", "elsewhere", "report", "sub"};
        const auto listed = FileScanner::directEntries(root, false);
        EXPECT_EQ(relative(listed, root), children);
        const auto sub =
            std::find_if(listed.begin(), listed.end(), [](const Entry& e) { return e.name == "sub"; });
        ASSERT_NE(sub, listed.end());
        EXPECT_EQ(sub->sizeBytes, oracleSize(real / "sub"));
        // Makes the stream measure the sizes anew instead of finding those of the listing above.
        FileScanner::clearCache();
        const auto streamed = drainAll(FileScanner::directEntriesStream(root, false));
        ASSERT_FALSE(streamed.empty());
        EXPECT_EQ(relative(streamed.back().entries, root), children);

        // outside/huge would be the largest file by far, so its absence shows that elsewhere was
        // not followed.
        EXPECT_EQ(relative(FileScanner::findLargestFiles(root, 100), root),
                  (std::vector<std::string>{"copy1", "copy2", "report", "sub/big", "sub/node_modules/x"}));
        EXPECT_EQ(relative(FileScanner::findNodeModules(root), root),
                  std::vector<std::string>{"sub/node_modules"});

        const FolderSummary summary = FolderAnalyzer::summarize(root);
        // report, copy1, copy2, sub/big and sub/node_modules/x.
        EXPECT_EQ(summary.totalFiles, 5);
        // oracleSize() includes the blocks of the link elsewhere itself, while the breakdown
        // leaves links out, so they are subtracted.
        EXPECT_EQ(summary.totalBytes, oracleSize(real) - allocatedSize(real / "elsewhere"));

        const auto groups = DuplicateFinder::find(root, 1);
        // The two copies are the only files with equal contents below the root.
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(relative(groups[0].entries, root), (std::vector<std::string>{"copy1", "copy2"}));
    }
}

}  // namespace
