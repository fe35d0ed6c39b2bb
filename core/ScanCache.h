#pragma once

#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/Entry.h"
#include "core/FilePath.h"

namespace quillmere {

// The finished listings of the folders seen last (direct children with their sizes, as stored),
// least recently used first out once more than `capacity` are held. Keyed by the folder's
// standardized path. Every operation runs alone: callers wait for their turn.
class ScanCache {
public:
    explicit ScanCache(std::size_t capacity);
    ScanCache(const ScanCache&) = delete;
    ScanCache& operator=(const ScanCache&) = delete;

    // The listing stored for the folder, which becomes the most recently used; nothing on a miss
    // (the recency order is then unchanged).
    std::optional<std::vector<Entry>> get(const FilePath& folder);
    // Stores (or replaces) the folder's listing, marks it most recently used, then drops the least
    // recently used listings beyond capacity.
    void set(std::vector<Entry> entries, const FilePath& folder);
    // Drops this folder's listing only; those of its parent and sub-folders stay.
    void remove(const FilePath& folder);
    void removeAll();

private:
    using Order = std::list<FilePath>;
    struct Slot {
        std::vector<Entry> entries;
        Order::iterator position;
    };

    void touch(Slot& slot);
    void evictIfNeeded();

    std::mutex mutex_;
    const std::size_t capacity_;
    std::unordered_map<FilePath, Slot> store_;
    Order order_;  // least recently used first
};

}  // namespace quillmere
