/*
 * Checks which entries a bounded heap keeps and in what order it lists them. Larger sizes win and
 * equal sizes are decided by the path, so the kept list doesn't depend on the order of the offers.
 * That is what lets the threaded test compare its result with a plain sort of the same entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/BoundedTopHeap.h"

using namespace quillmere;

namespace {

Entry file(int64_t size, const std::string& path) {
    Entry entry;
    entry.url = FilePath(path);
    // Without a slash, rfind gives npos and adding 1 wraps to 0, so the name is the whole path.
    entry.name = path.substr(path.rfind('/') + 1);
    entry.sizeBytes = size;
    return entry;
}

std::vector<std::string> paths(const std::vector<Entry>& entries) {
    std::vector<std::string> result;
    for (const auto& entry : entries) result.push_back(entry.url.bytes());
    return result;
}

TEST(BoundedTopHeap, KeepsTheLargestAndListsThemLargestFirst) {
    BoundedTopHeap heap(3);
    // 5, 1 and 7 fill the heap, then 3 replaces 1 and 9 replaces 3, which leaves 5 as the root.
    for (const int64_t size : {5, 1, 7, 3, 9}) heap.offer(file(size, "/f" + std::to_string(size)));
    EXPECT_EQ(paths(heap.sortedSnapshot()), (std::vector<std::string>{"/f9", "/f7", "/f5"}));
    EXPECT_FALSE(heap.offer(file(4, "/small")));
    EXPECT_FALSE(heap.mightKeep(4));  // refused without the lock once full
    EXPECT_TRUE(heap.mightKeep(5));   // the root's size may still win on its path
}

TEST(BoundedTopHeap, EqualSizesKeepThePathsSortingFirst) {
    BoundedTopHeap heap(2);
    EXPECT_TRUE(heap.offer(file(10, "/c")));
    EXPECT_TRUE(heap.offer(file(10, "/b")));
    EXPECT_TRUE(heap.offer(file(10, "/a")));   // pushes /c out
    EXPECT_FALSE(heap.offer(file(10, "/d")));  // sorts after both
    EXPECT_FALSE(heap.offer(file(10, "/b")));  // equal to the root: refused
    EXPECT_EQ(paths(heap.sortedSnapshot()), (std::vector<std::string>{"/a", "/b"}));
    // A larger size wins whatever its path; of the two tied at 10, /b sorts last and goes out.
    EXPECT_TRUE(heap.offer(file(11, "/z")));
    EXPECT_EQ(paths(heap.sortedSnapshot()), (std::vector<std::string>{"/z", "/a"}));
    // Bytes above ASCII sort after it (code point order for UTF-8).
    BoundedTopHeap bytes(1);
    // The byte C3 is 195 and z is 122, so /z wins only if bytes compare as unsigned; as signed
    // chars C3 would be negative and sort first.
    bytes.offer(file(1, "/\xc3\xa9"));
    EXPECT_TRUE(bytes.offer(file(1, "/z")));
}

TEST(BoundedTopHeap, ZeroOrNegativeCapacityKeepsNothing) {
    for (const int64_t limit : {int64_t{0}, int64_t{-1}, std::numeric_limits<int64_t>::min()}) {
        BoundedTopHeap heap(limit);
        EXPECT_EQ(heap.capacity(), 0);
        EXPECT_FALSE(heap.mightKeep(std::numeric_limits<int64_t>::max()));
        EXPECT_FALSE(heap.offer(file(100, "/x")));
        EXPECT_TRUE(heap.sortedSnapshot().empty());
    }
}

TEST(BoundedTopHeap, AHugeLimitReservesNothingUpFront) {
    BoundedTopHeap heap(std::numeric_limits<int64_t>::max());
    for (int i = 0; i < 3; ++i) heap.offer(file(i, "/f" + std::to_string(i)));
    EXPECT_EQ(heap.sortedSnapshot().size(), 3u);
}

TEST(BoundedTopHeap, ManyThreadsOfferingKeepExactlyTheTopList) {
    // Sizes with many ties, so the path rule decides at the boundary.
    std::vector<Entry> all;
    // A fixed seed gives the same entries on each run.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i)
        all.push_back(file(random() % 300, "/p" + std::to_string(random() % 1000) + "-" + std::to_string(i)));
    const std::size_t limit = 500;
    BoundedTopHeap heap(static_cast<int64_t>(limit));
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            // Thread t takes entries t, t + 8, t + 16 and so on, so each entry is offered by one
            // thread at most.
            for (std::size_t i = t; i < all.size(); i += 8) {
                if (heap.mightKeep(all[i].sizeBytes)) heap.offer(all[i]);
                // Snapshots are also taken while other threads offer, so reading has to be as
                // thread-safe as writing.
                if (i % 997 == 0) heap.sortedSnapshot();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // The index at the end of each path makes it unique, so this order has no ties and the
    // expected list is exact.
    std::stable_sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) {
        return a.sizeBytes != b.sizeBytes ? a.sizeBytes > b.sizeBytes : a.url < b.url;
    });
    const auto kept = heap.sortedSnapshot();
    ASSERT_EQ(kept.size(), limit);
    for (std::size_t i = 0; i < limit; ++i) {
        EXPECT_EQ(kept[i].sizeBytes, all[i].sizeBytes) << i;
        EXPECT_EQ(kept[i].url, all[i].url) << i;
    }
}

}  // namespace
