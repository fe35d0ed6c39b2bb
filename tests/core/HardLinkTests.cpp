// A file with several hard links takes its blocks once: every folder size counts it once among
// the names below that folder (two sibling folders each holding a name count it each, their
// parent once), and the type breakdown counts it once.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/DirectoryWalker.h"
#include "core/FileScanner.h"
#include "core/FolderAnalyzer.h"
#include "core/ParallelFor.h"
#include "tests/core/ScanFixtures.h"
#include "tests/support/TempDir.h"

using namespace quillmere;
using namespace quillmere::testing;

namespace {

class HardLinks : public ::testing::Test {
protected:
    void SetUp() override {
        FileScanner::clearCache();
        // p/same: one file under three names; p/a and p/b: one file, a name in each; p/single: none.
        const FilePath same = temp.writeFile("top/p/same/data.bin", 90000, 's');
        link(same, "top/p/same/copy.bin");
        link(same, "top/p/same/deeper/again.bin");
        const FilePath shared = temp.writeFile("top/p/a/shared.bin", 40000, 'h');
        link(shared, "top/p/b/shared.bin");
        temp.writeFile("top/p/b/own.txt", 3000, 'o');
        temp.writeFile("top/p/single/alone.txt", 5000, 'l');
    }
    void TearDown() override {
        waitForDetachedThreads();
        FileScanner::clearCache();
    }

    void link(const FilePath& existing, const std::string& name) {
        temp.makeFolder(FilePath(temp / name).parent().bytes().substr(temp.path().bytes().size() + 1));
        ASSERT_EQ(::link(existing.c_str(), (temp / name).c_str()), 0);
    }
    int64_t size(const char* name) { return allocatedSize(temp / name); }
    int64_t sizeOf(const std::vector<Entry>& entries, const std::string& name) {
        for (const Entry& entry : entries) {
            if (entry.name == name) return entry.sizeBytes;
        }
        ADD_FAILURE() << "no entry " << name;
        return -1;
    }

    TempDir temp;
};

TEST_F(HardLinks, EachFolderCountsAFileOnceWhateverItsNames) {
    const int64_t same = size("top/p/same/data.bin");
    const int64_t shared = size("top/p/a/shared.bin");
    const int64_t own = size("top/p/b/own.txt");
    const int64_t alone = size("top/p/single/alone.txt");
    const int64_t whole = same + shared + own + alone;
    ASSERT_EQ(oracleSize(temp / "top"), whole);

    // The walk itself, on one core and on several.
    for (unsigned threads : {1u, 0u}) {
        DirectoryWalker::Options options;
        options.threads = threads;
        options.readInfo = true;
        struct : DirectoryWalker::Visitor {
            DirectoryWalker::Action visit(DirectoryWalker::Item&) override {
                return DirectoryWalker::Action::Continue;
            }
        } visitor;
        EXPECT_EQ(DirectoryWalker::walk(temp / "top", visitor, options).totalBytes, whole) << threads;
    }

    // Sizes and the size cache: measured alone, together, and reused by a walk of their parent.
    EXPECT_EQ(FileScanner::directorySize(temp / "top/p/a"), shared);
    EXPECT_EQ(FileScanner::directorySize(temp / "top/p/same"), same);
    EXPECT_EQ(FileScanner::directorySize(temp / "top"), whole);
    EXPECT_EQ(FileScanner::sizeCache().get(temp / "top/p/b"), shared + own);
    EXPECT_EQ(FileScanner::sizeCache().get(temp / "top/p"), whole);

    // Listings: each sibling shows the shared file, their parent once.
    FileScanner::clearCache();
    const auto children = drainAll(FileScanner::directEntriesStream(temp / "top/p", false)).back().entries;
    EXPECT_EQ(sizeOf(children, "a"), shared);
    EXPECT_EQ(sizeOf(children, "b"), shared + own);
    EXPECT_EQ(sizeOf(children, "same"), same);
    EXPECT_EQ(sizeOf(FileScanner::directEntries(temp / "top", false), "p"), whole);
    EXPECT_EQ(sizeOf(FileScanner::directEntries(temp / "top/p/same", true), "deeper"), same);

    // A folder search measures its matches the same way.
    FileScanner::clearCache();
    EXPECT_EQ(sizeOf(FileScanner::findDirectories({"p", "same"}, temp / "top"), "p"), whole);

    // The type breakdown counts the file once.
    const FolderSummary summary = FolderAnalyzer::summarize(temp / "top");
    EXPECT_EQ(summary.totalBytes, whole);
    EXPECT_EQ(summary.totalFiles, 4);
}

}  // namespace
