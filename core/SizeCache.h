#pragma once

#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "core/FilePath.h"

namespace quillmere {

// The recursive size of every folder measured so far, keyed by the folder's standardized path.
// No bound and no eviction: it grows by one line per folder measured until removeAll(). A folder
// whose path is PATH_MAX bytes or longer gets no line: nothing can open it by that path to ask
// for its size (the walks reach it relative to descriptors), and a deep chain of such folders
// would hold its depth squared in path bytes.
//
// Many sizing threads read and write it at once, so the map is split into shards, each behind its
// own lock, held only for the map access (the key is computed before).
//
// Generations: a measurement that began before a removeAll() must not land after it (its sum may
// count files deleted since). A measurer takes generation() before it reads the disk and stores
// with set(size, folder, thatGeneration); the store is dropped when removeAll() came in between.
class SizeCache {
public:
    using Generation = std::uint64_t;

    SizeCache() = default;
    SizeCache(const SizeCache&) = delete;
    SizeCache& operator=(const SizeCache&) = delete;

    // Whether a folder whose path has this length may have a line (a caller can skip building the
    // path of one that may not).
    static bool keeps(std::size_t pathLength) { return pathLength < PATH_MAX; }

    std::optional<int64_t> get(const FilePath& folder) const;
    // The size only if it may be added as it stands to the size of a folder holding this one: not
    // when it counts a file with several links that has names outside the folder (the walk would
    // count that file twice).
    std::optional<int64_t> reusable(const FilePath& folder) const;
    // Stores the size, replacing an earlier one, whatever the generation (not for a path too long
    // to keep).
    void set(int64_t size, const FilePath& folder);
    // Stores the size only if no removeAll() happened since `measuredIn` was read (and the path is
    // not too long to keep); true if stored.
    bool set(int64_t size, const FilePath& folder, Generation measuredIn, bool holdsLinkedFiles = false);
    void removeAll();
    Generation generation() const { return generation_.load(std::memory_order_acquire); }

private:
    static constexpr std::size_t shardCount = 32;
    struct Line {
        int64_t size;
        bool holdsLinkedFiles;
    };
    struct Shard {
        mutable std::mutex mutex;
        std::unordered_map<FilePath, Line> sizes;
    };
    std::optional<Line> line(const FilePath& folder) const;
    Shard& shardFor(const FilePath& key) const;

    mutable std::array<Shard, shardCount> shards_;
    std::atomic<Generation> generation_{0};
};

}  // namespace quillmere
