/*
 * Runs the folder scanner over real temporary trees and compares its sizes, listings, snapshots
 * and caches with values that fixture helpers work out separately. The fixture empties the
 * scanner's shared caches around each test, and an installed seam lets a test fix the order and
 * timing in which sized children are published. What a consumer sees depends on when it looks, so
 * streams are read step by step, at a set pace, or only after the listing has ended. The closing
 * group needs no files: it checks plain values and feeds SizedEntries directly, comparing its
 * snapshots with a stable sort of the arrivals.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <latch>
#include <map>
#include <mutex>
#include <semaphore>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/FileScanner.h"
#include "core/ParallelFor.h"
#include "tests/core/ScanFixtures.h"
#include "tests/core/SnapshotSequence.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

using namespace quillmere;
using namespace quillmere::testing;
using FileScanner::ScanProgress;

namespace {

// Keeps the order of the entries, so comparing the result checks the sorting as well as the
// content.
std::vector<std::string> names(const std::vector<Entry>& entries) {
    std::vector<std::string> result;
    for (const auto& entry : entries) result.push_back(entry.name);
    return result;
}

// Folders whose children are folders holding one file each: {name, file size}.
FilePath makeFolders(const TempDir& temp, const std::string& parent,
                     const std::vector<std::pair<std::string, std::size_t>>& children) {
    // The inner level means a child's size takes a walk of more than one folder: {"ten", 4000}
    // becomes p/ten/inner/file.
    for (const auto& [name, size] : children) temp.writeFile(parent + "/" + name + "/inner/file", size, 'x');
    return temp / parent;
}

// The caches and the seam outlive a single test, so both are reset here. published_ and taken_ are
// the handshake between the thread that publishes and the test that consumes.
class FileScannerTest : public ::testing::Test {
protected:
    void SetUp() override { FileScanner::clearCache(); }
    void TearDown() override {
        // The order matters: with the seam gone, the remaining threads are waited for, and only
        // then are the caches emptied. A listing still running after the clear could store results
        // for the next test to find, and a seam set by publishInOrder() uses this fixture, which
        // must not be destroyed under it.
        FileScanner::testing::setCompletionSeam(nullptr);
        waitForDetachedThreads();
        FileScanner::clearCache();
    }

    // Installs a seam that publishes the children in the given order of names, each only after
    // the consumer has taken the previous snapshot (`taken` is released by the consumer).
    void publishInOrder(const std::vector<std::string>& order) {
        published_ = 0;
        // A run leaves a permit over, because the first child is published without taking one:
        // three snapshots release three times but only two are acquired. Left in place, it would
        // let the next listing run one step ahead of its consumer.
        while (taken_.try_acquire()) {
        }
        auto seam = std::make_shared<FileScanner::testing::CompletionSeam>();
        // The names are captured by value because the seam is called after this function has
        // returned.
        seam->order = [order](std::vector<Entry>& held) {
            std::vector<Entry> arranged;
            for (const auto& name : order) {
                for (const auto& entry : held) {
                    if (entry.name == name) arranged.push_back(entry);
                }
            }
            // A name missing from the order would drop its entry. The assertion leaves only this
            // lambda, before held is replaced.
            ASSERT_EQ(arranged.size(), held.size());
            held = std::move(arranged);
        };
        seam->beforeEach = [this](const Entry&) {
            // The first child passes at once, since there is no earlier snapshot to wait for. With
            // three children, the second and third calls each wait for one permit.
            if (published_++ > 0) taken_.acquire();
        };
        FileScanner::testing::setCompletionSeam(seam);
    }

    // Each permit is released only after its snapshot has left the stream, so the next child
    // cannot be merged into one that is still unread. The loop ends when next() has nothing more
    // to give.
    std::vector<ScanProgress> consumeKeepingUp(const Stream<ScanProgress>& stream) {
        std::vector<ScanProgress> snapshots;
        while (auto snapshot = stream.next()) {
            snapshots.push_back(std::move(*snapshot));
            taken_.release();
        }
        return snapshots;
    }

    int published_ = 0;
    // Holds one permit for each snapshot the consumer has taken and the seam has not yet used.
    std::counting_semaphore<> taken_{0};
};

}  // namespace

TEST_F(FileScannerTest, SizesFollowTheOracleAndEveryFolderIsCached) {
    TempDir temp;
    const FilePath root = makeRichTree(temp);
    // This single call has to fill the cache for the whole tree: the loop below only reads the
    // cache and measures nothing through the scanner.
    EXPECT_EQ(FileScanner::directorySize(root), oracleSize(root));
    for (const char* folder : {"a", "a/nested", "a/nested/deep", "b", "c", "empty", ".git", ".git/objects"}) {
        EXPECT_EQ(FileScanner::sizeCache().get(root / folder), oracleSize(root / folder)) << folder;
    }
    // Another spelling of the path must reach the entry stored under the plain one.
    EXPECT_EQ(FileScanner::sizeCache().get(root.appending("./")), oracleSize(root));
    // Files and links count their own blocks only.
    EXPECT_EQ(FileScanner::directorySize(root / "top.bin"), allocatedSize(root / "top.bin"));
    EXPECT_EQ(FileScanner::directorySize(root / "link-to-dir"), allocatedSize(root / "link-to-dir"));
    // A path that does not exist counts as zero and is not reported as an error.
    EXPECT_EQ(FileScanner::directorySize(temp / "missing"), 0);

    // The link itself is described, not what it points to, so it is never taken for a folder.
    const FileScanner::NodeInfo link = FileScanner::info(root / "link-to-dir");
    EXPECT_TRUE(link.isSymlink);
    EXPECT_FALSE(link.isDirectory);
    EXPECT_FALSE(FileScanner::info(temp / "missing").modifiedAt);
    EXPECT_TRUE(FileScanner::modificationDate(root / "a").has_value());
}

TEST_F(FileScannerTest, ListingEntriesOfARichFolder) {
    TempDir temp;
    const FilePath root = makeRichTree(temp);
    const std::set<std::string> folders = {"a", "b", "c", "empty", ".git"};
    // Applied to both the direct listing and the last snapshot of the stream, so the two ways of
    // listing are held to the same result.
    auto check = [&](const std::vector<Entry>& entries) {
        ASSERT_EQ(entries.size(), 11u);
        // Sizes may repeat but never rise: 8, 4, 4 passes and 4, 8 fails.
        EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                                   [](const Entry& x, const Entry& y) { return x.sizeBytes > y.sizeBytes; }));
        for (const auto& entry : entries) {
            SCOPED_TRACE(entry.name);
            EXPECT_EQ(entry.url, root / entry.name);
            const bool folder = folders.count(entry.name) > 0;
            EXPECT_EQ(entry.isDirectory, folder);
            EXPECT_EQ(entry.sizeBytes, folder ? oracleSize(entry.url) : allocatedSize(entry.url));
            EXPECT_TRUE(entry.modifiedAt.has_value());
        }
        // Compared by name because the order by size depends on how the file system allocates
        // blocks. The name with the byte \xe9 is not valid UTF-8 and has to come through
        // unchanged.
        std::vector<std::string> sortedNames = names(entries);
        std::sort(sortedNames.begin(), sortedNames.end());
        EXPECT_EQ(sortedNames,
                  (std::vector<std::string>{".git", "a", "b", "c", "caf\xe9", "dangling", "empty",
                                            "link-to-dir", "link-to-file", "pipe", "top.bin"}));
    };
    check(FileScanner::directEntries(root, false));
    // The second argument allows an answer from the cache. Passing false lists the folder afresh
    // but still stores the result, which is why the cache already holds it here.
    EXPECT_EQ(FileScanner::listingCache().get(root), FileScanner::directEntries(root, true));

    // Without this the stream could take the folder sizes from the cache instead of measuring
    // them.
    FileScanner::clearCache();
    const auto snapshots = drainAll(FileScanner::directEntriesStream(root, false));
    ASSERT_FALSE(snapshots.empty());
    const ScanProgress& last = snapshots.back();
    check(last.entries);
    EXPECT_EQ(last.completed, 11);
    EXPECT_EQ(last.total, 11);
    EXPECT_FALSE(last.isDiscovering);
    EXPECT_EQ(FileScanner::listingCache().get(root), last.entries);
}

TEST_F(FileScannerTest, AConsumerThatKeepsUpSeesEveryStep) {
    TempDir temp;
    // On-disk sizes 10, 30 and 20 units; their sizing finishes in that order.
    const FilePath folder = makeFolders(temp, "p", {{"ten", 4000}, {"thirty", 12000}, {"twenty", 8000}});
    const int64_t ten = oracleSize(folder / "ten"), twenty = oracleSize(folder / "twenty"),
                  thirty = oracleSize(folder / "thirty");
    // Sizes on disk are rounded to blocks. If two of them were equal, the order expected below
    // would depend on arrival and would no longer show sorting by size.
    ASSERT_LT(ten, twenty);
    ASSERT_LT(twenty, thirty);
    publishInOrder({"ten", "thirty", "twenty"});
    const auto snapshots = consumeKeepingUp(FileScanner::directEntriesStream(folder, false));
    ASSERT_EQ(snapshots.size(), 3u);
    EXPECT_EQ(names(snapshots[0].entries), (std::vector<std::string>{"ten"}));
    // "thirty" arrives second but goes to the front, and "twenty" then lands between the two, so a
    // late arrival is inserted at its place rather than appended.
    EXPECT_EQ(names(snapshots[1].entries), (std::vector<std::string>{"thirty", "ten"}));
    EXPECT_EQ(names(snapshots[2].entries), (std::vector<std::string>{"thirty", "twenty", "ten"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(snapshots[i].completed, i + 1);
        // The total is the full number of children from the first snapshot on, not the number
        // sized so far.
        EXPECT_EQ(snapshots[i].total, 3);
    }
    EXPECT_EQ(snapshots[2].entries[0].sizeBytes, thirty);
    EXPECT_EQ(FileScanner::listingCache().get(folder), snapshots[2].entries);
}

// Plain files and folders with a cached size need no walk, yet they must not arrive in one lump.
// 50 files, "known" and "measured" make 52 snapshots.
TEST_F(FileScannerTest, ChildrenKnownAtOnceAreStepsOfTheirOwn) {
    TempDir temp;
    for (int i = 0; i < 50; ++i) temp.writeFile("p/file" + std::to_string(i), 1000, 'f');
    temp.writeFile("p/known/file", 8000, 'k');
    temp.writeFile("p/measured/file", 4000, 'm');
    const FilePath folder = temp / "p";
    FileScanner::directorySize(folder / "known");  // in SizeCache before the listing
    // Each snapshot is taken on the listing's own thread as soon as it is published, so every step
    // shows. The listing waits for the wakeup before its first step: on a busy machine it could
    // otherwise be over before the wakeup is set.
    std::binary_semaphore wakeupSet{0};
    auto seam = std::make_shared<FileScanner::testing::CompletionSeam>();
    // The flag sits behind a shared pointer so that copies of the callable share it, and so that a
    // lambda that is not mutable can change it. Only the first call waits.
    seam->beforeEach = [&wakeupSet, first = std::make_shared<bool>(true)](const Entry&) {
        if (std::exchange(*first, false)) wakeupSet.acquire();
    };
    FileScanner::testing::setCompletionSeam(seam);
    Stream<ScanProgress> stream = FileScanner::directEntriesStream(folder, false);
    std::mutex mutex;
    std::vector<int64_t> completed;
    // The wakeup keeps a plain pointer to the local stream, so the stream has to stay in place
    // until the listing's thread has ended.
    Stream<ScanProgress>* const taken = &stream;
    stream.setWakeup([&mutex, &completed, taken] {
        // The vector is filled on the listing's thread and read by the test, so both sides take
        // the lock.
        std::lock_guard lock(mutex);
        while (auto snapshot = taken->tryNext()) completed.push_back(snapshot->completed);
    });
    wakeupSet.release();
    while (!stream.isFinished()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Once the background threads have ended, no wakeup or seam call can still use the locals
    // captured by reference.
    waitForDetachedThreads();
    std::lock_guard lock(mutex);
    ASSERT_EQ(completed.size(), 52u);
    EXPECT_EQ(completed.back(), 52);
    // 52 values that rise by one and end at 52 must start at 1, so no step was merged or skipped.
    for (std::size_t i = 1; i < completed.size(); ++i) EXPECT_EQ(completed[i], completed[i - 1] + 1) << i;
}

// Ties go by arrival, not by name: the order x, big, y ends as big, x, y, while y, x, big ends as
// big, y, x.
TEST_F(FileScannerTest, EqualSizesKeepTheirCompletionOrder) {
    TempDir temp;
    const FilePath folder = makeFolders(temp, "p", {{"x", 4000}, {"y", 4000}, {"big", 40000}});
    for (const auto& order : std::vector<std::vector<std::string>>{{"x", "big", "y"}, {"y", "x", "big"}}) {
        // Drops the sizes cached by the previous round, so both rounds measure their folders from
        // the same state.
        FileScanner::clearCache();
        publishInOrder(order);
        const auto snapshots = consumeKeepingUp(FileScanner::directEntriesStream(folder, false));
        ASSERT_EQ(snapshots.size(), 3u);
        std::vector<std::string> expected = {"big"};
        for (const auto& name : order) {
            if (name != "big") expected.push_back(name);
        }
        EXPECT_EQ(names(snapshots.back().entries), expected);
    }
}

// Snapshots that nobody takes are replaced, not queued. The 300 files and "sub" are 301 steps, yet
// a consumer that arrives late receives one snapshot holding them all.
TEST_F(FileScannerTest, ASlowConsumerGetsOnlyTheNewestCompleteSnapshot) {
    TempDir temp;
    for (int i = 0; i < 300; ++i) temp.writeFile("many/file" + std::to_string(i), 100 + i, 'm');
    temp.writeFile("many/sub/inner", 5000, 's');
    auto stream = FileScanner::directEntriesStream(temp / "many", false);
    waitForDetachedThreads();  // the listing has ended before the consumer looks
    const auto snapshots = drainAll(stream);
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(snapshots[0].completed, 301);
    EXPECT_EQ(snapshots[0].total, 301);
    EXPECT_EQ(snapshots[0].entries.size(), 301u);
    // The files hold at most 399 bytes, so the 5000 bytes below "sub" put it first.
    EXPECT_EQ(snapshots[0].entries[0].name, "sub");
}

// A listing of many children, taken at different paces: every snapshot is sorted and grows without
// losing or reordering anything, and the last one is every child with the size an independent walk
// gives it.
TEST_F(FileScannerTest, ManyChildrenTakenAtAnyPaceEndWithEveryChildInOrder) {
    TempDir temp;
    constexpr int folders = 150, files = 60;
    for (int i = 0; i < folders; ++i) {
        // Only four different sizes for 150 folders, from 4096 to 16384 bytes, so many entries tie
        // and any reordering among equals can show.
        temp.writeFile("p/d" + std::to_string(i) + "/a/file", static_cast<std::size_t>(1 + i % 4) * 4096,
                       'd');
    }
    // Every third file is empty, so entries of size zero have to be listed too.
    for (int i = 0; i < files; ++i)
        temp.writeFile("p/f" + std::to_string(i), static_cast<std::size_t>(i % 3) * 4096, 'f');
    const FilePath folder = temp / "p";
    // Keyed by name because the order among equal sizes depends on which child finishes first and
    // differs from run to run.
    std::map<std::string, int64_t> expected;
    for (int i = 0; i < folders; ++i)
        expected["d" + std::to_string(i)] = oracleSize(folder / ("d" + std::to_string(i)));
    for (int i = 0; i < files; ++i)
        expected["f" + std::to_string(i)] = allocatedSize(folder / ("f" + std::to_string(i)));

    using std::chrono::microseconds;
    // With no pause the consumer takes snapshots as fast as it can. With 4000 microseconds it is
    // likely to fall behind, so that several arrivals share one snapshot.
    for (const microseconds pause : {microseconds(0), microseconds(300), microseconds(4000)}) {
        SCOPED_TRACE(::testing::Message() << "pause " << pause.count() << " us");
        FileScanner::clearCache();
        const auto snapshots = takeAtPace(FileScanner::directEntriesStream(folder, false), pause);
        // The last argument is false because arrivals may be merged at these paces, so completed
        // can rise by more than one.
        expectGrowingSnapshots(snapshots, folders + files, false);
        ASSERT_FALSE(snapshots.empty());
        std::map<std::string, int64_t> listed;
        for (const Entry& entry : snapshots.back().entries) listed[entry.name] = entry.sizeBytes;
        // Comparing whole maps catches a missing child and an extra one as well as a wrong size.
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(FileScanner::listingCache().get(folder), snapshots.back().entries);
    }
}

TEST_F(FileScannerTest, CachedFolderAndRescan) {
    TempDir temp;
    const FilePath folder = makeFolders(temp, "p", {{"a", 4000}, {"b", 8000}});
    // Nothing is cached yet, so this call measures although the cache is allowed, and it stores
    // the listing that the next step reads.
    const auto first = drainAll(FileScanner::directEntriesStream(folder, true));
    ASSERT_FALSE(first.empty());

    // Written behind the scanner's back: the cached answer must not show it, and the rescan must.
    temp.writeFile("p/added", 20000, 'n');
    const auto cached = drainAll(FileScanner::directEntriesStream(folder, true));
    ASSERT_EQ(cached.size(), 1u);  // one snapshot, nothing measured
    EXPECT_EQ(cached[0], first.back());

    // The rescan uses another spelling of the path, and its result has to replace the listing
    // stored under the plain one. The total of 3 is a, b and the added file.
    const auto rescanned = drainAll(FileScanner::directEntriesStream(folder.appending("."), false));
    ASSERT_FALSE(rescanned.empty());
    EXPECT_EQ(rescanned.back().total, 3);
    EXPECT_EQ(rescanned.back().entries[0].name, "added");
    EXPECT_EQ(FileScanner::listingCache().get(folder), rescanned.back().entries);
}

TEST_F(FileScannerTest, NavigatingDownIsAnsweredFromTheSizeCache) {
    TempDir temp;
    const FilePath root = makeRichTree(temp);
    // Listing the root measures everything below it, so the sizes of the folders under "a" are
    // cached before the file is added.
    drainAll(FileScanner::directEntriesStream(root, true));
    // Changes below a measured folder are not seen until the caches are invalidated.
    temp.writeFile("tree/a/nested/deep/later", 100000, 'l');
    const auto child = drainAll(FileScanner::directEntriesStream(root / "a", true));
    ASSERT_FALSE(child.empty());
    std::map<std::string, int64_t> sizes;
    for (const auto& entry : child.back().entries) sizes[entry.name] = entry.sizeBytes;
    // The oracle walks the tree as it is now. Taking off the blocks of the late file gives the
    // size at the time of the first listing. A child missing from the map reads as 0 and fails.
    EXPECT_EQ(sizes["nested"], oracleSize(root / "a/nested") - allocatedSize(root / "a/nested/deep/later"));

    FileScanner::invalidateCache(root / "a");
    const auto fresh = drainAll(FileScanner::directEntriesStream(root / "a", true));
    // Overwrites the earlier sizes in the same map. Had "nested" vanished from the fresh listing,
    // its old value would remain and fail the comparison below.
    for (const auto& entry : fresh.back().entries) sizes[entry.name] = entry.sizeBytes;
    EXPECT_EQ(sizes["nested"], oracleSize(root / "a/nested"));
}

TEST_F(FileScannerTest, EmptyAndUnreadableFoldersGiveOneEmptySnapshotAndAreNotCached) {
    TempDir temp;
    temp.makeFolder("empty");
    for (const FilePath& folder : {temp / "empty", temp / "missing"}) {
        const auto snapshots = drainAll(FileScanner::directEntriesStream(folder, true));
        ASSERT_EQ(snapshots.size(), 1u);
        EXPECT_EQ(snapshots[0], ScanProgress{});
        // Zero of zero is defined as 0.0, so nothing divides by zero.
        EXPECT_EQ(snapshots[0].fraction(), 0.0);
        // With no listing stored, a folder that is filled or created later is looked at again on
        // the next visit.
        EXPECT_FALSE(FileScanner::listingCache().get(folder));
    }
    temp.writeFile("locked/secret", 30000, 's');
    ::chmod((temp / "locked").c_str(), 0);
    // Names can be listed but not looked up: each child is an unreadable item.
    temp.writeFile("opaque/file", 30000, 'o');
    temp.writeFile("opaque/folder/inner", 30000, 'o');
    ::chmod((temp / "opaque").c_str(), 0444);
    // Permission bits do not stop root, so these checks need a user without privileges. Each
    // returns its own number, so a failing status tells which one it was.
    auto status = runUnprivileged([&] {
        const auto snapshots = drainAll(FileScanner::directEntriesStream(temp / "locked", true));
        if (snapshots.size() != 1 || !(snapshots[0] == ScanProgress{})) return 1;
        if (FileScanner::listingCache().get(temp / "locked")) return 2;
        if (FileScanner::directorySize(temp / "locked") != 0) return 3;
        // The listing is not stored, but the measured size of 0 is.
        if (FileScanner::sizeCache().get(temp / "locked") != 0) return 4;  // measured as empty
        const auto opaque = FileScanner::directEntries(temp / "opaque", false);
        if (opaque.size() != 2) return 5;
        for (const auto& entry : opaque) {
            // A child that cannot be looked up still appears, with no size and no date, and even
            // "folder" is not reported as a folder.
            if (entry.sizeBytes != 0 || entry.isDirectory || entry.modifiedAt) return 6;
        }
        return 0;
    });
    // No status means the checks did not run, which is different from their failing.
    if (!status) GTEST_SKIP() << "cannot drop privileges here";
    EXPECT_EQ(*status, 0);
}

TEST_F(FileScannerTest, CancellingAfterTheFirstSnapshot) {
    TempDir temp;
    const FilePath folder = makeFolders(temp, "p", {{"a", 4000}, {"b", 8000}, {"c", 12000}});
    std::latch cancelled(1);
    auto seam = std::make_shared<FileScanner::testing::CompletionSeam>();
    int published = 0;
    seam->beforeEach = [&](const Entry&) {
        // Only the second child waits, since the count is 0 for the first and 1 for the second.
        // The first snapshot therefore holds one child and cannot be overtaken.
        if (published++ == 1) cancelled.wait();
    };
    FileScanner::testing::setCompletionSeam(seam);

    auto stream = FileScanner::directEntriesStream(folder, true);
    const auto first = stream.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->completed, 1);
    // Cancelling comes before the latch opens, so the listing resumes only when it is already
    // cancelled. The other way round, a second snapshot could slip out.
    stream.cancel();
    cancelled.count_down();
    waitForDetachedThreads();

    EXPECT_FALSE(stream.next());
    EXPECT_TRUE(stream.isFinished());
    // A listing that was cut short must not be stored, or later visits would take it for the whole
    // folder.
    EXPECT_FALSE(FileScanner::listingCache().get(folder));
    for (const char* name : {"a", "b", "c", "a/inner", "c/inner"}) {
        // Each size is complete in itself, so it stays cached although the listing was dropped.
        EXPECT_EQ(FileScanner::sizeCache().get(folder / name), oracleSize(folder / name)) << name;
    }
}

TEST_F(FileScannerTest, InvalidationDropsOneListingAndEverySize) {
    TempDir temp;
    const FilePath parent = makeFolders(temp, "p", {{"a", 4000}, {"b", 8000}});
    FileScanner::directEntries(parent, false);
    FileScanner::directEntries(parent / "a", false);
    // The trailing slash must not keep the call from finding the listing of "a".
    FileScanner::invalidateCache(parent / "a/");
    EXPECT_FALSE(FileScanner::listingCache().get(parent / "a"));
    EXPECT_TRUE(FileScanner::listingCache().get(parent));
    // Sizes go further than listings: "b" loses its size although only "a" was named, while the
    // parent keeps its listing.
    EXPECT_FALSE(FileScanner::sizeCache().get(parent / "b"));
    EXPECT_EQ(drainAll(FileScanner::directEntriesStream(parent, true)).size(), 1u);  // still cached

    FileScanner::clearCache();
    EXPECT_FALSE(FileScanner::listingCache().get(parent));
}

TEST_F(FileScannerTest, AListingOverlappingAnInvalidationIsNotStored) {
    TempDir temp;
    const FilePath folder = makeFolders(temp, "p", {{"a", 4000}, {"b", 8000}});
    auto seam = std::make_shared<FileScanner::testing::CompletionSeam>();
    seam->beforeEach = [&](const Entry& entry) {
        // The invalidated path has nothing to do with the listed folder. Any invalidation during a
        // listing is enough to keep the result out of the cache, as the listing may hold sizes
        // measured before it.
        if (entry.name == "a" || entry.name == "b") FileScanner::invalidateCache(temp / "elsewhere");
    };
    FileScanner::testing::setCompletionSeam(seam);
    const auto snapshots = drainAll(FileScanner::directEntriesStream(folder, false));
    ASSERT_FALSE(snapshots.empty());
    // The consumer still gets both children; only the storing is given up.
    EXPECT_EQ(snapshots.back().completed, 2);
    EXPECT_FALSE(FileScanner::listingCache().get(folder));
}

TEST_F(FileScannerTest, ChainOfThreeThousandLevels) {
    TempDir temp;
    // A level adds at least two bytes to the path, a name and a slash, so the deepest path exceeds
    // 6000 bytes. That is more than the 4096 of PATH_MAX on Linux, and the depth also strains a
    // walk that recurses.
    DeepChain chain(temp, 3000);
    EXPECT_EQ(FileScanner::directorySize(chain.root()), chain.totalBytes());
    const auto entries = FileScanner::directEntries(chain.root(), false);
    ASSERT_EQ(entries.size(), 1u);
    // The root and its only child have the same total, so the level between them adds no size of
    // its own.
    EXPECT_EQ(entries[0].sizeBytes, chain.totalBytes());
}

TEST(FileScannerValues, FractionAndParallelMap) {
    EXPECT_EQ((ScanProgress{{}, 3, 4, false}.fraction()), 0.75);
    EXPECT_EQ((ScanProgress{{}, 0, 0, false}.fraction()), 0.0);
    // More completed than total is passed on as it is and not capped at 1.
    EXPECT_EQ((ScanProgress{{}, 5, 4, false}.fraction()), 1.25);

    std::vector<int> input(2000);
    for (int i = 0; i < 2000; ++i) input[i] = i;
    const auto squares = FileScanner::parallelMap(input, [](int value) {
        // Uneven work, so iterations finish out of order.
        long spin = 0;
        for (int k = 0; k < (value % 7) * 1000; ++k) spin += k;
        // The remainder of a division by 1 is 0, so the text is that of the square alone. The term
        // only puts the result of the loop to use.
        return std::to_string(value * value + static_cast<int>(spin % 1));
    });
    ASSERT_EQ(squares.size(), input.size());
    // Result i must belong to input i, whichever call finishes first.
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(squares[i], std::to_string(i * i));
    EXPECT_TRUE(FileScanner::parallelMap(std::vector<int>{}, [](int v) { return v; }).empty());
}

// Arrivals one by one, taken at any moment (after one or several arrivals): every snapshot is the
// stable sort of all arrivals so far in arrival order (equal sizes stay in the order they came).
TEST(FileScannerValues, SizedEntriesSnapshotsAreTheStableSortOfTheArrivals) {
    std::vector<Entry> arrived;
    // Gives each entry its own name, so two entries of equal size can be told apart and a swap
    // shows.
    int next = 0;
    const auto make = [&](std::vector<int64_t> sizes) {
        std::vector<Entry> batch;
        for (int64_t size : sizes) {
            const std::string name = "e" + std::to_string(next++);
            batch.push_back(Entry{FilePath("/t/" + name), name, size, false, std::nullopt});
        }
        return batch;
    };
    FileScanner::SizedEntries sized(100);
    const auto add = [&](std::vector<Entry> batch) {
        // The copy has to come first, because the entries of the batch are moved from in the next
        // step.
        arrived.insert(arrived.end(), batch.begin(), batch.end());
        for (Entry& entry : batch) sized.add(std::move(entry));
    };
    const auto expectSnapshot = [&] {
        // For the sizes 3, 1, 3, 2, 1 the stable sort gives e0, e2, e3, e1, e4.
        std::vector<Entry> expected = arrived;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Entry& a, const Entry& b) { return a.sizeBytes > b.sizeBytes; });
        const auto snapshot = sized.snapshot();
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->entries, expected);
        EXPECT_EQ(snapshot->completed, static_cast<int64_t>(arrived.size()));
    };
    add(make({3, 1, 3, 2, 1}));  // several arrivals, then the first snapshot
    expectSnapshot();
    add(make({2}));
    // The new 3 goes behind both older ones, and the three new 2s follow e3 in the order they
    // came.
    add(make({3, 2, 2}));  // more arrivals before the next snapshot
    expectSnapshot();
    EXPECT_FALSE(sized.snapshot());  // nothing new
    // One batch reaches both ends: the 5 goes to the front, and the 1s go behind the older 1s.
    add(make({1, 5, 1}));
    expectSnapshot();
    add(make({4}));
    expectSnapshot();
}

// Several threads adding while another takes snapshots at different paces, in both forms (the
// newest state, and one step at a time): each snapshot is exactly the stable sort of the first
// `completed` arrivals (in the order add() counted them), so nothing is lost or reordered.
TEST(FileScannerValues, SizedEntriesAddedConcurrentlyAreNeitherLostNorReordered) {
    constexpr int threads = 4, perThread = 150;
    constexpr int64_t total = threads * perThread;
    using std::chrono::microseconds;
    for (const bool everyStep : {false, true}) {
        for (const microseconds pause : {microseconds(0), microseconds(100), microseconds(2000)}) {
            SCOPED_TRACE(::testing::Message()
                         << (everyStep ? "every step" : "newest") << ", pause " << pause.count());
            FileScanner::SizedEntries sized(total);
            // Sized in advance so that the threads can write to separate elements without a lock
            // and nothing is reallocated under them.
            std::vector<Entry> byArrival(static_cast<std::size_t>(total));
            std::atomic<int> running{threads};
            std::vector<std::thread> adders;
            for (int t = 0; t < threads; ++t) {
                adders.emplace_back([&, t] {
                    for (int i = 0; i < perThread; ++i) {
                        const std::string name = "t" + std::to_string(t) + "-" + std::to_string(i);
                        // Only six sizes, 0 to 5000, for 600 entries, so ties are frequent. For
                        // example, t = 1 and i = 1 give 20 % 6 = 2, hence 2000.
                        const Entry entry{FilePath("/x/" + name), name, (t * 7 + i * 13) % 6 * 1000, false,
                                          std::nullopt};
                        const int64_t arrival = sized.add(entry);
                        // add() returns the arrival number counted from 1, and no two calls share
                        // one, so each thread writes a slot of its own.
                        byArrival[static_cast<std::size_t>(arrival - 1)] = entry;
                        if (i % 16 == 0) std::this_thread::yield();
                    }
                    running.fetch_sub(1);
                });
            }
            std::vector<ScanProgress> snapshots;
            const auto take = [&] {
                auto snapshot = everyStep ? sized.nextStep() : sized.snapshot();
                if (snapshot) snapshots.push_back(std::move(*snapshot));
                return snapshot.has_value();
            };
            while (running.load() > 0) {
                take();
                if (pause.count() > 0) std::this_thread::sleep_for(pause);
            }
            // An entry can appear in a snapshot before its slot in byArrival is written, so the
            // comparison has to wait until the threads are joined.
            for (auto& adder : adders) adder.join();
            // Takes what is left after the last arrival. In the step form this can be many
            // snapshots.
            while (take()) {
            }
            expectGrowingSnapshots(snapshots, total, everyStep);
            for (const ScanProgress& snapshot : snapshots) {
                // A snapshot that counts n arrivals must hold exactly the first n, so the prefix
                // is sorted and compared.
                std::vector<Entry> expected(byArrival.begin(), byArrival.begin() + snapshot.completed);
                std::stable_sort(expected.begin(), expected.end(),
                                 [](const Entry& a, const Entry& b) { return a.sizeBytes > b.sizeBytes; });
                ASSERT_EQ(snapshot.entries, expected) << "at " << snapshot.completed;
            }
            EXPECT_EQ(sized.sorted(), snapshots.back().entries);
        }
    }
}
