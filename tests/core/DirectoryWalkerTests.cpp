/*
 * Runs the directory walker over temporary trees and compares what it reports with known answers:
 * the kind of each item, the total and state of folders, and the result of the whole walk. A
 * recording visitor gathers the callbacks under a lock, and the tests look at it after the walk
 * has returned. Expected sizes come from separate oracle helpers. Several cases run once with one
 * thread and once with a thread count of 0, with a new visitor each time. Cases that need mounts
 * or dropped privileges run inside a callback that returns a number, and are skipped where the
 * system does not permit them.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <stop_token>
#include <unordered_map>

#include "core/DirectoryWalker.h"
#include "tests/core/ScanFixtures.h"
#include "tests/support/MountNamespace.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

using namespace quillmere;
using namespace quillmere::testing;
namespace Walker = quillmere::DirectoryWalker;

namespace {

// Records everything a walk reports; safe for parallel walks.
class Recorder : public Walker::Visitor {
public:
    // The item is recorded before the skip and stop checks, so an item that is skipped or ends the
    // walk still appears in visited. A name that is in skipNamed and also equals stopAt is
    // skipped.
    Walker::Action visit(Walker::Item& item) override {
        std::lock_guard lock(mutex);
        visited[item.path().bytes()] = item.kind();
        ++visits[item.path().bytes()];
        maxDepth = std::max(maxDepth, item.depth());
        if (skipNamed.count(std::string(item.name()))) {
            // The size given here stands in for the subtree that is not walked, so a test can look
            // for exactly 42 bytes in the total.
            item.setSubtreeBytes(42);
            return Walker::Action::Skip;
        }
        if (item.name() == stopAt) return Walker::Action::Stop;
        return Walker::Action::Continue;
    }
    void folderDone(const Walker::FolderDone& done) override {
        std::lock_guard lock(mutex);
        // Checked before the assignment below, which would overwrite the first report and hide a
        // duplicate.
        EXPECT_EQ(folders.count(done.path().bytes()), 0u) << "reported twice: " << done.path().bytes();
        folders[done.path().bytes()] = {done.totalBytes, done.state};
        roots[done.path().bytes()] = done.root;
    }

    std::mutex mutex;
    std::unordered_map<std::string, Walker::Kind> visited;
    std::unordered_map<std::string, int> visits;
    std::unordered_map<std::string, std::pair<int64_t, Walker::FolderState>> folders;
    // Index, in the list of roots given to the walk, of the root each folder was reached from.
    std::unordered_map<std::string, std::size_t> roots;
    std::set<std::string> skipNamed;
    // Begins with a control byte, so that a walk is not stopped by an ordinary name unless a test
    // sets another one. The escape ends at the n, which is no hexadecimal digit.
    std::string stopAt = "\x01never";
    int maxDepth = 0;
};

Walker::Options options(unsigned threads, bool readInfo = true) {
    Walker::Options result;
    result.threads = threads;
    result.readInfo = readInfo;
    return result;
}

}  // namespace

TEST(DirectoryWalker, TotalsMatchTheOracleForEveryFolder) {
    TempDir temp;
    const FilePath root = makeRichTree(temp);
    for (unsigned threads : {1u, 0u}) {
        SCOPED_TRACE(threads);
        // A new recorder for each thread count: counts add up over walks, so a reused one would
        // show 2 visits per item and folders reported twice.
        Recorder recorder;
        const Walker::Result result = Walker::walk(root, recorder, options(threads));
        EXPECT_FALSE(result.stopped);
        EXPECT_EQ(result.totalBytes, oracleSize(root));

        // Every item below the root is visited once, with its own kind; links are not followed.
        std::set<std::string> expected;
        // By default this iterator yields neither the starting folder nor anything behind a link
        // to a folder, which is the same set the walker should visit.
        for (const auto& item : std::filesystem::recursive_directory_iterator(root.bytes())) {
            expected.insert(item.path().string());
        }
        std::set<std::string> seen;
        for (const auto& [path, count] : recorder.visits) {
            EXPECT_EQ(count, 1) << path;
            seen.insert(path);
        }
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(recorder.visited[(root / "link-to-dir").bytes()], Walker::Kind::Symlink);
        EXPECT_EQ(recorder.visited[(root / "dangling").bytes()], Walker::Kind::Symlink);
        EXPECT_EQ(recorder.visited[(root / "pipe").bytes()], Walker::Kind::Other);
        // A lone 0xE9 byte is not valid UTF-8, so this name is found only if the walker keeps
        // names as raw bytes.
        EXPECT_EQ(recorder.visited[(root / "caf\xe9").bytes()], Walker::Kind::Regular);
        EXPECT_EQ(recorder.visited[(root / "a/nested").bytes()], Walker::Kind::Directory);

        // Each folder reports once, with the oracle's size of its own subtree.
        for (const char* folder :
             {"", "a", "a/nested", "a/nested/deep", "b", "c", "empty", ".git", ".git/objects"}) {
            // The empty entry stands for the root itself, which reports under its own path.
            const FilePath path = *folder ? root / folder : root;
            // Must come before the lookups below: operator[] would insert a missing folder, and
            // the count after the loop would then include it.
            ASSERT_TRUE(recorder.folders.count(path.bytes())) << folder;
            EXPECT_EQ(recorder.folders[path.bytes()].first, oracleSize(path)) << folder;
            EXPECT_EQ(recorder.folders[path.bytes()].second, Walker::FolderState::Read) << folder;
        }
        // The nine folders listed above and nothing more, so link-to-dir has no folder report of
        // its own.
        EXPECT_EQ(recorder.folders.size(), 9u);
    }
}

TEST(DirectoryWalker, ALargeFolderIsSharedBetweenWorkers) {
    TempDir temp;
    // Sizes run from 0 to 2999 bytes, so file0 is empty and the others differ in length.
    for (int i = 0; i < 3000; ++i)
        temp.writeFile("big/file" + std::to_string(i), static_cast<std::size_t>(i % 9000), 'f');
    temp.writeFile("big/sub/inner", 7000, 'i');
    const FilePath root = temp / "big";
    for (unsigned threads : {1u, 0u}) {
        Recorder recorder;
        const Walker::Result result = Walker::walk(root, recorder, options(threads));
        EXPECT_EQ(result.totalBytes, oracleSize(root));
        // 3000 files, the folder sub and the file inner; the root is not an item of its own walk.
        EXPECT_EQ(recorder.visits.size(), 3002u);
        EXPECT_EQ(recorder.folders[root.bytes()].first, oracleSize(root));
        for (const auto& [path, count] : recorder.visits) ASSERT_EQ(count, 1) << path;
    }
}

TEST(DirectoryWalker, PrunedSkippedAndStopped) {
    TempDir temp;
    const FilePath root = makeRichTree(temp);
    {
        Recorder recorder;
        Walker::Options pruned = options(0);
        pruned.prunedNames = {".git", ".svn"};
        recorder.skipNamed = {"b"};
        const Walker::Result result = Walker::walk(root, recorder, pruned);
        // ".git" is visited but not entered; "b" is skipped and stands for the 42 bytes it was given.
        EXPECT_TRUE(recorder.visited.count((root / ".git").bytes()));
        EXPECT_FALSE(recorder.visited.count((root / ".git/objects").bytes()));
        EXPECT_FALSE(recorder.visited.count((root / "b/hard1").bytes()));
        // Both folders are taken out whole and 42 is added once for b, so bytes counted for .git
        // or for the contents of b would show here.
        EXPECT_EQ(result.totalBytes,
                  oracleSize(root) - oracleSize(root / ".git") - oracleSize(root / "b") + 42);
    }
    {
        Recorder recorder;
        // Names the folder a/nested/deep. The stop is returned while that folder is being visited,
        // before its contents are, so the file in it must stay unseen.
        recorder.stopAt = "deep";
        const Walker::Result result = Walker::walk(root, recorder, options(1));
        EXPECT_TRUE(result.stopped);
        EXPECT_FALSE(recorder.folders.count(root.bytes()));  // no report for an unfinished folder
        EXPECT_FALSE(recorder.visited.count((root / "a/nested/deep/file").bytes()));
    }
    {
        Recorder recorder;
        std::stop_source stop;
        // Requested before the walk begins. With a check interval of 1, the stop must be noticed
        // before even one item is reported.
        stop.request_stop();
        Walker::Options stopping = options(0);
        stopping.stop = stop.get_token();
        stopping.stopCheckInterval = 1;
        EXPECT_TRUE(Walker::walk(root, recorder, stopping).stopped);
        EXPECT_TRUE(recorder.visited.empty());
    }
}

TEST(DirectoryWalker, SeveralRootsAndRootsThatAreNoFolders) {
    TempDir temp;
    const FilePath root = makeRichTree(temp);
    Recorder recorder;
    const std::vector<FilePath> roots = {root / "a", root / "link-to-dir", root / "top.bin", root / "b",
                                         temp / "missing"};
    Walker::Options notFollowed = options(0);
    // Turns the second root, a link to a folder, into a root that cannot be walked, like the plain
    // file and the missing path.
    notFollowed.followRootLinks = false;
    const Walker::Result result = Walker::walk(roots, recorder, notFollowed);
    EXPECT_EQ(result.totalBytes, oracleSize(root / "a") + oracleSize(root / "b"));
    // Roots that are no folders report too, so each index from 0 to 4 must be found under its own
    // path.
    for (std::size_t i = 0; i < roots.size(); ++i) {
        ASSERT_TRUE(recorder.folders.count(roots[i].bytes())) << i;
        EXPECT_EQ(recorder.roots[roots[i].bytes()], i);
    }
    // A folder far below carries the index of the root it was reached from, here that of a.
    EXPECT_EQ(recorder.roots[(root / "a/nested/deep").bytes()], 0u);
    for (const FilePath& notAFolder : {roots[1], roots[2], roots[4]}) {
        EXPECT_EQ(recorder.folders[notAFolder.bytes()],
                  std::make_pair(int64_t{0}, Walker::FolderState::Unreadable));
    }

    // By default a root that links to a folder is walked as that folder, under its own path.
    Recorder followed;
    // The link leads to a, so the bytes of a count twice, once for each root: totals are not
    // shared out between roots that overlap.
    EXPECT_EQ(Walker::walk(roots, followed, options(0)).totalBytes,
              2 * oracleSize(root / "a") + oracleSize(root / "b"));
    EXPECT_EQ(followed.folders[roots[1].bytes()].second, Walker::FolderState::Read);
    EXPECT_EQ(followed.visited[(root / "link-to-dir/nested/deep/file").bytes()], Walker::Kind::Regular);
}

TEST(DirectoryWalker, ChainOfThreeThousandLevels) {
    TempDir temp;
    DeepChain chain(temp, 3000);
    for (unsigned threads : {1u, 0u}) {
        Recorder recorder;
        const Walker::Result result = Walker::walk(chain.root(), recorder, options(threads));
        EXPECT_EQ(result.totalBytes, chain.totalBytes());
        EXPECT_EQ(recorder.maxDepth, 3001);  // 3000 folders, then the file at the bottom
        // The 3000 levels and the root.
        EXPECT_EQ(recorder.folders.size(), 3001u);
        for (const auto& [path, report] : recorder.folders) {
            // Prints the length instead of the path, which runs to about 6000 bytes at the bottom.
            ASSERT_EQ(report.second, Walker::FolderState::Read) << path.size();
        }
    }
}

// A walk keeps names, not paths: the paths it builds when asked read as the items' own, at every
// depth of a chain longer than PATH_MAX allows and below a root given with a trailing slash.
TEST(DirectoryWalker, PathsAreBuiltRightAtEveryDepth) {
    class PathChecker : public Walker::Visitor {
    public:
        Walker::Action visit(Walker::Item& item) override {
            // Built before the lock is taken, so that threads do not wait on each other while long
            // paths are put together.
            const FilePath path = item.path();
            std::lock_guard lock(mutex);
            // Joins the folder and the name again and compares the result with the full path. With
            // &= one mismatch stays recorded to the end of the walk, and the lock keeps parallel
            // updates from losing it.
            consistent &=
                item.folder().appending(item.name()) == path && item.pathLength() == path.bytes().size();
            items.insert(path.bytes());
            return Walker::Action::Continue;
        }
        void folderDone(const Walker::FolderDone& done) override {
            std::lock_guard lock(mutex);
            consistent &= done.pathLength() == done.path().bytes().size();
            folders.insert(done.path().bytes());
        }
        std::mutex mutex;
        bool consistent = true;
        std::set<std::string> items, folders;
    };

    TempDir temp;
    // Each level adds the two bytes of "/d", so the deepest path passes 6000 bytes, against the
    // 4096 of PATH_MAX on Linux.
    DeepChain chain(temp, 3000);
    // The root starts out in the folder set alone, because it gets a folder report but no visit.
    std::set<std::string> chainItems, chainFolders{chain.root().bytes()};
    std::string path = chain.root().bytes();
    for (int level = 1; level <= 3000; ++level) {
        path += "/d";
        chainItems.insert(path);
        chainFolders.insert(path);
        // A file f lies at levels 500, 1000 and so on to 3000, six in all.
        if (level % 500 == 0) chainItems.insert(path + "/f");
    }
    for (unsigned threads : {1u, 0u}) {
        PathChecker checker;
        Walker::walk(chain.root(), checker, options(threads));
        EXPECT_TRUE(checker.consistent);
        // Compared inside EXPECT_TRUE so that a failure does not print sets of very long paths.
        EXPECT_TRUE(checker.items == chainItems) << threads;
        EXPECT_TRUE(checker.folders == chainFolders) << threads;
    }

    const FilePath tree = makeRichTree(temp);
    PathChecker checker;
    // The slash already there must serve as the separator: items read "tree/a", without a doubled
    // slash, while the root keeps its path as given.
    Walker::walk(FilePath(tree.bytes() + "/"), checker, options(0));
    EXPECT_TRUE(checker.consistent);
    EXPECT_TRUE(checker.items.count((tree / "a/nested/deep/file").bytes()));
    EXPECT_TRUE(checker.folders.count(tree.bytes() + "/"));  // the root as given
    EXPECT_TRUE(checker.folders.count((tree / "a").bytes()));
}

// Every helper starts at once on a folder of many sub-folders: each is still visited and reported once.
TEST(DirectoryWalker, AWideFolderIsWalkedOnceByEveryHelper) {
    TempDir temp;
    for (int i = 0; i < 3000; ++i)
        temp.writeFile("wide/leaf" + std::to_string(i) + "/file", 100 + i % 5000, 'w');
    const FilePath root = temp / "wide";
    for (unsigned threads : {0u, 8u}) {
        Recorder recorder;
        const Walker::Result result = Walker::walk(root, recorder, options(threads));
        EXPECT_EQ(result.totalBytes, oracleSize(root));
        // 3000 leaf folders and one file in each. The folder reports below number one more than
        // the leaves, for the root.
        EXPECT_EQ(recorder.visits.size(), 6000u);
        for (const auto& [item, count] : recorder.visits) ASSERT_EQ(count, 1) << item;
        EXPECT_EQ(recorder.folders.size(), 3001u);
        EXPECT_EQ(recorder.folders[(root / "leaf42").bytes()].first, oracleSize(root / "leaf42"));
    }
}

// Deep down a chain the cycle guard finds an ancestor through its index of ancestors rather than by
// looking at each: a bind mount of any folder of the chain, mounted far below it, is not entered.
TEST(DirectoryWalker, ALoopFarBelowItsTargetIsNotEntered) {
    TempDir temp;
    // At 300 levels the paths still fit in PATH_MAX, so mkdir and mount can take them whole.
    DeepChain chain(temp, 300);
    // Path of the folder that many levels down: 0 is the root and 2 is root/d/d.
    auto levelPath = [&](int level) {
        std::string path = chain.root().bytes();
        for (int i = 0; i < level; ++i) path += "/d";
        return path;
    };
    // Loops at the bottom (depth 300) and halfway (depth 200), each to one folder of the chain above.
    const std::vector<std::pair<int, std::vector<int>>> loops = {
        {300, {0, 1, 63, 64, 65, 127, 128, 255, 256, 257, 299, 300}},
        {200, {0, 100, 130, 191, 192, 195, 200}},
    };
    std::vector<std::pair<std::string, std::string>> mounts;  // (folder of the chain, loop folder)
    for (const auto& [at, targets] : loops) {
        // Target 64 at depth 300, for example, becomes a folder to64 in the deepest folder, later
        // covered by the folder 64 levels down. A target equal to the depth is the loop's own
        // parent, the nearest ancestor; target 0 is the root, the farthest.
        for (int target : targets) {
            const std::string loop = levelPath(at) + "/to" + std::to_string(target);
            ASSERT_EQ(::mkdir(loop.c_str(), 0755), 0);
            mounts.emplace_back(levelPath(target), loop);
        }
    }
    const auto status = runInMountNamespace([&] {
        // A mount that fails returns refused, which is kept apart from the numbers 1 to 3 that
        // tell which check failed.
        for (const auto& [target, loop] : mounts) {
            if (::mount(target.c_str(), loop.c_str(), nullptr, MS_BIND, nullptr) != 0) return refused;
        }
        Recorder recorder;
        Walker::walk(chain.root(), recorder, options(0));
        for (const auto& [target, loop] : mounts) {
            if (recorder.folders[loop].second != Walker::FolderState::Cycle) return 1;
            for (const auto& [path, kind] : recorder.visited) {
                // The slash is part of the compared prefix, so items below to127 or to128 are not
                // taken for items below to1.
                if (path.compare(0, loop.size() + 1, loop + "/") == 0) return 2;
            }
        }
        // 300 levels, the root and the 19 loop folders, 320 reports in all: a loop is reported
        // once though it is not entered.
        return recorder.folders.size() == 301 + mounts.size() ? 0 : 3;
    });
    if (!status) GTEST_SKIP() << "bind mounts are not allowed here";
    EXPECT_EQ(*status, 0);
}

TEST(DirectoryWalker, UnreadableFolderCountsAsEmpty) {
    TempDir temp;
    const FilePath root = makeRichTree(temp);
    // makeRichTree roots its tree at "tree" in the temporary folder, so this file lands in
    // root/locked.
    temp.writeFile("tree/locked/secret", 50000, 's');
    ::chmod((root / "locked").c_str(), 0);
    const int64_t readable = oracleSize(root) - oracleSize(root / "locked");
    // Root reads a folder whatever its mode bits say, so the walk has to run without privileges to
    // be turned away.
    auto status = runUnprivileged([&] {
        Recorder recorder;
        const Walker::Result result = Walker::walk(root, recorder, options(0));
        if (result.totalBytes != readable) return 1;
        // Looked up with find, so that a missing report gives 2 and is not mistaken for a default
        // entry.
        auto locked = recorder.folders.find((root / "locked").bytes());
        if (locked == recorder.folders.end()) return 2;
        if (locked->second != std::make_pair(int64_t{0}, Walker::FolderState::Unreadable)) return 3;
        if (recorder.visited.count((root / "locked/secret").bytes())) return 4;
        if (Walker::list(root / "locked", false)) return 5;
        return 0;
    });
    if (!status) GTEST_SKIP() << "cannot drop privileges here";
    EXPECT_EQ(*status, 0);
}

TEST(DirectoryWalker, PseudoFileSystemsAreNotEntered) {
    Recorder recorder;
    Walker::walk(FilePath("/proc"), recorder, options(1));
    // Even as the root of the walk such a folder is not read, yet it still gets its report with
    // the reason.
    EXPECT_TRUE(recorder.visited.empty());
    EXPECT_EQ(recorder.folders["/proc"].second, Walker::FolderState::PseudoFileSystem);
    EXPECT_TRUE(Walker::isPseudoFileSystem(0x62656572));   // sysfs
    EXPECT_FALSE(Walker::isPseudoFileSystem(0xEF53));      // ext4
    EXPECT_FALSE(Walker::isPseudoFileSystem(0x01021994));  // tmpfs holds real files
    // devtmpfs reports tmpfs's f_type: the mount table's type tells them apart.
    EXPECT_FALSE(Walker::isPseudoFileSystem(0x01021994, "tmpfs"));
    EXPECT_TRUE(Walker::isPseudoFileSystem(0x01021994, "devtmpfs"));
}

TEST(DirectoryWalker, DeviceFileSystemIsNotEntered) {
    TempDir temp;
    temp.writeFile("t/file", 4000, 'f');
    temp.makeFolder("t/dev");
    const FilePath root = temp / "t";
    // Measured while dev is still an empty folder. The walk after the mount must reach the same
    // total, so the mounted file system may add nothing.
    const int64_t expected = oracleSize(root);
    const auto status = runInMountNamespace([&] {
        if (::mount("devtmpfs", (root / "dev").c_str(), "devtmpfs", 0, nullptr) != 0) return refused;
        Recorder recorder;
        const Walker::Result result = Walker::walk(root, recorder, options(0));
        if (recorder.folders[(root / "dev").bytes()].second != Walker::FolderState::PseudoFileSystem)
            return 1;
        for (const auto& [path, kind] : recorder.visited) {
            // The trailing slash leaves out dev itself, which may be visited as an item of its
            // parent; only something inside it is an error.
            if (path.compare(0, (root / "dev/").bytes().size(), (root / "dev/").bytes()) == 0) return 2;
        }
        return result.totalBytes == expected ? 0 : 3;
    });
    if (!status) GTEST_SKIP() << "devtmpfs cannot be mounted here";
    EXPECT_EQ(*status, 0);
}

TEST(DirectoryWalker, ListAndReadInfo) {
    TempDir temp;
    const FilePath root = makeRichTree(temp);
    auto items = Walker::list(root, true);
    ASSERT_TRUE(items);
    std::map<std::string, Walker::Info> byName;
    for (const auto& item : *items) byName[item.name] = item.info;
    // Counts the direct children alone. It comes before the lookups below, which would insert an
    // entry for a missing name.
    EXPECT_EQ(byName.size(), 11u);
    EXPECT_EQ(byName["caf\xe9"].allocatedBytes, allocatedSize(root / "caf\xe9"));
    EXPECT_EQ(byName["c"].kind, Walker::Kind::Directory);
    EXPECT_EQ(byName["link-to-dir"].kind, Walker::Kind::Symlink);
    EXPECT_EQ(byName["link-to-dir"].allocatedBytes, allocatedSize(root / "link-to-dir"));
    EXPECT_TRUE(byName["top.bin"].modifiedAt.has_value());
    EXPECT_EQ(byName["top.bin"].logicalBytes, 5000);

    const Walker::Info sparse = Walker::readInfo(root / "c/sparse");
    EXPECT_EQ(sparse.logicalBytes, 10'000'000);
    EXPECT_EQ(sparse.allocatedBytes, allocatedSize(root / "c/sparse"));
    // The file is mostly a hole, so its blocks take far less than its length of 10,000,000 bytes;
    // a walker that reported the length as allocated would fail here.
    EXPECT_LT(sparse.allocatedBytes, 1'000'000);
    // A missing path comes back as a kind, while listing something that is no folder gives no list
    // at all.
    EXPECT_EQ(Walker::readInfo(root / "missing").kind, Walker::Kind::Unreadable);
    EXPECT_FALSE(Walker::list(root / "top.bin", false));
    // A folder listed may be a link to one (the folder a user picked); the items below are not followed.
    const auto throughLink = Walker::list(root / "link-to-dir", false);
    ASSERT_TRUE(throughLink);
    // The link leads to a, so both listings must have the same number of items.
    EXPECT_EQ(throughLink->size(), Walker::list(root / "a", false)->size());
}
