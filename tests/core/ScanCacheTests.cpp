/*
 * Checks two caches keyed by folder path, one for listings and one for sizes, and the wrapper that
 * runs a callback on its value under a lock. The cache tests store recognisable sizes and read
 * them back, so a wrong or stale value shows as a wrong number. Single-threaded tests pin down
 * eviction order, key spelling and generations. The two threaded tests join their threads before
 * reading the totals, so those totals can no longer change.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/Locked.h"
#include "core/ScanCache.h"
#include "core/SizeCache.h"

using namespace quillmere;

namespace {

FilePath folder(int i) { return FilePath("/data/A" + std::to_string(i)); }

// A one-entry listing told apart by `size` alone: the tests read front().sizeBytes to learn which
// set() call a cached listing came from.
std::vector<Entry> listing(int size) {
    Entry entry;
    entry.url = FilePath("/data/x");
    entry.name = "x";
    entry.sizeBytes = size;
    return {entry};
}

}  // namespace

TEST(ScanCache, EvictsTheLeastRecentlyUsed) {
    ScanCache cache(48);
    // Fills the cache exactly to its capacity, so the 49th folder has to push one out.
    for (int i = 1; i <= 48; ++i) cache.set(listing(i), folder(i));
    ASSERT_TRUE(cache.get(folder(1)));                   // A1 becomes the most recent
    EXPECT_FALSE(cache.get(FilePath("/data/missing")));  // a miss changes no order
    cache.set(listing(49), folder(49));
    EXPECT_TRUE(cache.get(folder(1)));
    EXPECT_FALSE(cache.get(folder(2)));  // A2 was the oldest
    // These hits count as uses too. A1 was read just before them, so it becomes the oldest of the
    // 48 listings.
    for (int i = 3; i <= 49; ++i) EXPECT_TRUE(cache.get(folder(i))) << i;

    // Replacing a cached listing evicts nothing and makes it the most recent.
    cache.set(listing(1000), folder(3));
    EXPECT_EQ(cache.get(folder(3))->front().sizeBytes, 1000);
    for (int i = 4; i <= 49; ++i) EXPECT_TRUE(cache.get(folder(i))) << i;
    // From oldest to newest the order is now A1, A3, A4 up to A49. That is 48 listings, so adding
    // A50 pushes out A1.
    cache.set(listing(50), folder(50));
    EXPECT_FALSE(cache.get(folder(1)));  // now the oldest touch
    EXPECT_TRUE(cache.get(folder(3)));
}

TEST(ScanCache, RemoveAndKeys) {
    ScanCache cache(48);
    cache.set(listing(1), FilePath("/data/parent"));
    cache.set(listing(2), FilePath("/data/parent/child"));
    cache.remove(FilePath("/data/other"));  // not cached: nothing changes
    // The trailing slash leads to the key stored without one. Removal takes that key alone: the
    // listing of the folder inside it stays.
    cache.remove(FilePath("/data/parent/"));
    EXPECT_FALSE(cache.get(FilePath("/data/parent")));
    EXPECT_TRUE(cache.get(FilePath("/data/parent/child")));
    // Spellings of one folder reach one key.
    cache.set(listing(3), FilePath("/data/./a/"));
    EXPECT_EQ(cache.get(FilePath("/data/a"))->front().sizeBytes, 3);
    EXPECT_EQ(cache.get(FilePath("/data/b/../a"))->front().sizeBytes, 3);
    cache.removeAll();
    EXPECT_FALSE(cache.get(FilePath("/data/a")));
    EXPECT_FALSE(cache.get(FilePath("/data/parent/child")));
}

TEST(SizeCache, KeysAndReplacement) {
    SizeCache cache;
    cache.set(10, FilePath("/data/a/"));
    EXPECT_EQ(cache.get(FilePath("/data/a")), 10);
    EXPECT_EQ(cache.get(FilePath("/data/./a")), 10);
    cache.set(20, FilePath("/data/a"));
    EXPECT_EQ(cache.get(FilePath("/data/a/")), 20);
    EXPECT_FALSE(cache.get(FilePath("/data/b")));
    cache.removeAll();
    EXPECT_FALSE(cache.get(FilePath("/data/a")));
}

// A generation marks when a measurement began. Once removeAll() has moved the cache to a new one,
// set() with the older generation returns false and stores nothing.
TEST(SizeCache, ASizeMeasuredBeforeRemoveAllIsNotStoredAfterIt) {
    SizeCache cache;
    const SizeCache::Generation before = cache.generation();
    cache.removeAll();
    EXPECT_FALSE(cache.set(5, FilePath("/data/stale"), before));
    EXPECT_FALSE(cache.get(FilePath("/data/stale")));
    EXPECT_TRUE(cache.set(6, FilePath("/data/fresh"), cache.generation()));
    EXPECT_EQ(cache.get(FilePath("/data/fresh")), 6);
}

// Each stored size is the generation its writer read, so whatever survives must equal initial + 1.
// A writer that read the older generation has its size wiped if it stored before the emptying, and
// refused if it came after.
TEST(SizeCache, RemoveAllWhileOthersStore) {
    SizeCache cache;
    const SizeCache::Generation initial = cache.generation();
    constexpr int writers = 4;
    constexpr int perWriter = 3000;
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < writers; ++t) {
        threads.emplace_back([&, t] {
            started.fetch_add(1);
            for (int i = 0; i < perWriter; ++i) {
                // Each size is the generation its measurement began in.
                const SizeCache::Generation generation = cache.generation();
                cache.set(static_cast<int64_t>(generation),
                          FilePath("/w" + std::to_string(t) + "/" + std::to_string(i)), generation);
            }
        });
    }
    while (started.load() < writers) std::this_thread::yield();
    // All four writers have started by now, but how many of their stores came earlier is up to the
    // scheduler.
    cache.removeAll();
    for (auto& thread : threads) thread.join();
    int kept = 0;
    for (int t = 0; t < writers; ++t) {
        for (int i = 0; i < perWriter; ++i) {
            auto size = cache.get(FilePath("/w" + std::to_string(t) + "/" + std::to_string(i)));
            if (!size) continue;
            ++kept;
            ASSERT_EQ(*size, static_cast<int64_t>(initial + 1));  // nothing measured before the emptying
        }
    }
    // The count depends on when the emptying fell: 0 if every store came before it, and at most 4
    // × 3000 = 12000.
    EXPECT_LE(kept, writers * perWriter);
}

TEST(Locked, SerialisesEveryAccess) {
    Locked<std::vector<int>> found;
    Locked<long> counter(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 1000; ++i) {
                // Adding and measuring happen in one callback, under one lock, so n counts at
                // least the element just added.
                const std::size_t n = found.withLock([&](std::vector<int>& list) {
                    list.push_back(t * 1000 + i);
                    return list.size();
                });
                EXPECT_GE(n, 1u);
                counter.withLock([](long& value) { ++value; });
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(found.withLock([](const std::vector<int>& list) { return list.size(); }), 4000u);
    // 4 threads × 1000 increments: a single lost update would leave less than 4000.
    EXPECT_EQ(counter.withLock([](const long& value) { return value; }), 4000);
}
