/*
 * Checks a folder's breakdown by file kind against a second walk written here with std::filesystem
 * and lstat. Trees are built in a TempDir, analyze() runs the summary to its end and keeps the
 * reported counts, and kinds() turns the categories into a map that can be compared with oracle().
 * Further tests pin down extensions, skipped folders, links, progress counts, a missing folder and
 * cancelling. Where a stream is used, the detached threads are awaited, either before reading so
 * that the result is settled or before the tree goes out of scope.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/FolderAnalyzer.h"
#include "core/ParallelFor.h"
#include "tests/core/ScanFixtures.h"
#include "tests/support/TempDir.h"

using namespace quillmere;
using namespace quillmere::testing;
using Phase = FolderAnalyzer::Progress::Phase;

namespace {

// The result of one run with the progress counts in the order they were reported.
struct Breakdown {
    FolderSummary summary;
    std::vector<int64_t> reported;
};

// The stop callback answers false at every check, so the summary covers the whole tree.
Breakdown analyze(const FilePath& under) {
    Breakdown out;
    out.summary = FolderAnalyzer::computeSummary(
        under, [] { return false; }, [&](int64_t count) { out.reported.push_back(count); });
    return out;
}

// kind name -> (bytes, files)
using Kinds = std::map<std::string, std::pair<int64_t, int64_t>>;

// Puts the categories in a map, which drops their order; a test that cares about order must look
// at summary.categories itself.
Kinds kinds(const FolderSummary& summary) {
    Kinds all;
    for (const auto& category : summary.categories) {
        // A category listed twice would be overwritten in the map without a trace, so it is caught
        // here.
        EXPECT_EQ(all.count(std::string(category.id())), 0u);
        all[std::string(category.id())] = {category.totalBytes, category.fileCount};
    }
    return all;
}

// The breakdown by an independent walk: every item below that is neither a directory nor a link,
// st_blocks × 512, kind by the path's extension, a file with several links once; folders named
// .git/.hg/.svn not entered.
Kinds oracle(const FilePath& folder) {
    namespace fs = std::filesystem;
    Kinds all;
    // Inode numbers are unique only within one file system, hence the device in the key.
    std::set<std::pair<dev_t, ino_t>> linked;
    std::error_code error;
    // With the error_code forms a folder that can't be opened ends the loop instead of throwing,
    // and what was counted so far is returned.
    for (auto it = fs::recursive_directory_iterator(folder.bytes(), error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || S_ISLNK(st.st_mode)) continue;
        const std::string name = it->path().filename().string();
        if (S_ISDIR(st.st_mode)) {
            // Applies to the item just reached. The iterator never yields the starting folder, so
            // a root that is itself named .git is still walked.
            if (name == ".git" || name == ".hg" || name == ".svn") it.disable_recursion_pending();
            continue;
        }
        // The first name met claims the file and decides its kind; later names fail to insert and
        // are skipped.
        if (st.st_nlink > 1 && !linked.emplace(st.st_dev, st.st_ino).second) continue;
        // Looking up a new kind inserts it as {0, 0}, so an empty file still gives its kind an
        // entry.
        auto& [bytes, files] =
            all[std::string(FileKind::of(FilePath(it->path().string()).extension()).rawValue())];
        bytes += static_cast<int64_t>(st.st_blocks) * 512;
        files += 1;
    }
    return all;
}

}  // namespace

TEST(FolderAnalyzer, TotalsMatchAnIndependentWalk) {
    TempDir temp;
    const FilePath root = makeRichTree(temp);
    temp.writeFile("tree/photos/a.JPG", 20000, 'p');
    temp.writeFile("tree/photos/b.png", 3000, 'p');
    temp.writeFile("tree/src/main.cpp", 1500, 'c');
    temp.writeFile("tree/src/.hg/store", 9000, 'h');
    const auto found = analyze(root);
    const Kinds expected = oracle(root);
    EXPECT_EQ(kinds(found.summary), expected);
    int64_t bytes = 0, files = 0;
    for (const auto& [kind, share] : expected) {
        bytes += share.first;
        files += share.second;
    }
    EXPECT_EQ(found.summary.totalBytes, bytes);
    EXPECT_EQ(found.summary.totalFiles, files);
    // The map comparison above says nothing about order, so largest first is checked here; equal
    // sizes may come in either order.
    for (std::size_t i = 1; i < found.summary.categories.size(); ++i) {
        EXPECT_GE(found.summary.categories[i - 1].totalBytes, found.summary.categories[i].totalBytes);
    }
    // The tree is too small for a progress report; ProgressSequences gets its first one at 4096
    // files.
    EXPECT_TRUE(found.reported.empty());
}

// Letter case is ignored and the last extension decides: pack.tar.GZ is an archive because of GZ.
// Names with no known extension, .bashrc and "trailing." among them, fall under other.
TEST(FolderAnalyzer, KindsByExtension) {
    TempDir temp;
    struct Case {
        const char* name;
        const char* kind;
    };
    const Case cases[] = {
        {"photo.JPG", "image"},   {"photo.jpeg", "image"},    {"clip.Mp4", "video"},
        {"song.flac", "audio"},   {"pack.tar.GZ", "archive"}, {"notes.txt", "document"},
        {"noextension", "other"}, {"file.xyz", "other"},      {".bashrc", "other"},
        {"trailing.", "other"},   {"disk.ISO", "diskImage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each name, so that exactly one category can come back.
        TempDir one;
        one.writeFile(std::string("t/") + c.name, 10, 'x');
        const Kinds found = kinds(analyze(one / "t").summary);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found.begin()->first, c.kind);
        // The bytes are the space allocated on disk, not the 10 written: with 4096-byte blocks a
        // file of 10 bytes usually counts as 4096.
        EXPECT_EQ(found.begin()->second,
                  std::make_pair(static_cast<int64_t>(allocatedSize(one / (std::string("t/") + c.name))),
                                 int64_t{1}));
    }
    // Empty files still make their category, with 0 bytes.
    for (const char* name : {"t/a.md", "t/b.md", "t/c.pdf"}) temp.writeFile(name, "");
    EXPECT_EQ(analyze(temp / "t").summary, (FolderSummary({CategorySize(FileKind::document, 0, 3)}, 0, 3)));
}

// If a link were followed, huge.iso would add a diskImage category, and a skipped folder that was
// entered would add 500000 bytes to data.
TEST(FolderAnalyzer, PrunedFoldersAndLinksCountNothing) {
    TempDir temp;
    temp.writeFile("t/kept.txt", 100, 'k');
    temp.writeFile("t/.git/objects/big.bin", 500000, 'g');
    temp.writeFile("t/x/.svn/big.bin", 500000, 's');
    temp.writeFile("t/.hg/big.bin", 500000, 'h');
    // Folder names are matched with their case, so .GIT is an ordinary folder and its file counts.
    temp.writeFile("t/.GIT/counted.bin", 4000, 'c');
    temp.writeFile("elsewhere/huge.iso", 2'000'000, 'i');
    temp.makeSymlink("t/link.iso", (temp / "elsewhere/huge.iso").bytes());
    temp.makeSymlink("t/link-folder", (temp / "elsewhere").bytes());
    const Kinds expected = {{"document", {static_cast<int64_t>(allocatedSize(temp / "t/kept.txt")), 1}},
                            {"data", {static_cast<int64_t>(allocatedSize(temp / "t/.GIT/counted.bin")), 1}}};
    EXPECT_EQ(kinds(analyze(temp / "t").summary), expected);

    // The analysed folder itself may carry a pruned name.
    EXPECT_EQ(analyze(temp / "t/.git").summary.totalFiles, 1);
}

TEST(FolderAnalyzer, ProgressSequences) {
    struct Case {
        int files;
        std::vector<int64_t> reported;
        int64_t lastCount;
    };
    // A count is reported at each full 4096 files: 10000 files give 4096 and 8192, and the next,
    // 12288, is not reached. Exactly 4096 files still give one report.
    const Case cases[] = {{0, {}, 0}, {4096, {4096}, 4096}, {10000, {4096, 8192}, 8192}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        TempDir temp;
        temp.makeFolder("t");
        // Spread over 16 folders, 10000 files make 625 in each, so the reports can only come from
        // a count that runs across folders.
        for (int i = 0; i < c.files; ++i) {
            temp.writeFile("t/d" + std::to_string(i % 16) + "/f" + std::to_string(i) + ".log", "");
        }
        const auto found = analyze(temp / "t");
        EXPECT_EQ(found.reported, c.reported);
        EXPECT_EQ(found.summary.totalFiles, c.files);

        // Read once the walk is over: the done snapshot alone, repeating the last count.
        auto stream = FolderAnalyzer::stream(temp / "t");
        // Without this wait next() could return a snapshot taken while the walk was still
        // counting.
        waitForDetachedThreads();
        const auto last = stream.next();
        ASSERT_TRUE(last);
        EXPECT_EQ(*last, (FolderAnalyzer::Progress(c.lastCount, found.summary, Phase::done)));
        EXPECT_FALSE(stream.next());
    }
}

// A folder that doesn't exist is no error to the reader: the stream gives one done snapshot with
// nothing in it, then ends.
TEST(FolderAnalyzer, UnreadableFolderGivesTheEmptySummary) {
    TempDir temp;
    auto stream = FolderAnalyzer::stream(temp / "missing");
    waitForDetachedThreads();
    EXPECT_EQ(stream.next(), (FolderAnalyzer::Progress(0, FolderSummary(), Phase::done)));
    EXPECT_FALSE(stream.next());
}

TEST(FolderAnalyzer, Cancellation) {
    TempDir temp;
    for (int i = 0; i < 10000; ++i)
        temp.writeFile("t/d" + std::to_string(i % 8) + "/f" + std::to_string(i), 10, 'x');
    // The first check lets the walk go on and the second stops it, so 4096 is reported and 8192 is
    // not.
    int checks = 0;
    std::vector<int64_t> reported;
    const FolderSummary summary = FolderAnalyzer::computeSummary(
        temp / "t", [&] { return ++checks == 2; }, [&](int64_t count) { reported.push_back(count); });
    // What was counted before the stop is thrown away; a partial breakdown is never passed off as
    // a result.
    EXPECT_EQ(summary, FolderSummary());
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(reported, (std::vector<int64_t>{4096}));

    // The one-shot form: a stop already requested gives the empty summary, none gives the breakdown.
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(FolderAnalyzer::summarize(temp / "t", stop.get_token()), FolderSummary());
    EXPECT_EQ(FolderAnalyzer::summarize(temp / "t").totalFiles, 10000);

    auto stream = FolderAnalyzer::stream(temp / "t");
    // After cancel() the reader gets nothing more, not even a done snapshot.
    stream.cancel();
    EXPECT_FALSE(stream.next());
    // The cancelled walk may still be reading the tree, so it must end before temp does.
    waitForDetachedThreads();
}
