#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

#include "core/Entry.h"

namespace quillmere {

// Keeps the `capacity` largest entries offered to it by any number of threads.
//
// Order: a is lower than b when it is smaller, or of the same size with a path that sorts after
// b's (paths compare byte-wise, which for UTF-8 is the order of the code points). So among files of
// the same size at the edge of the top list, those whose paths sort first stay. The lowest entry
// sits at the root of a binary min-heap; a full heap refuses anything not higher than the root.
//
// Memory grows with what is kept, never with the capacity asked for: a limit of a billion costs
// nothing up front.
class BoundedTopHeap {
public:
    // A negative limit keeps nothing, like 0.
    explicit BoundedTopHeap(int64_t limit);
    BoundedTopHeap(const BoundedTopHeap&) = delete;
    BoundedTopHeap& operator=(const BoundedTopHeap&) = delete;

    // True when the entry was kept (it may be pushed out later by larger ones).
    bool offer(Entry entry);

    // False when an entry of this size would surely be refused; true means "offer it and see".
    // Takes no lock, so walkers can skip building an entry (its path) for most small files.
    bool mightKeep(int64_t sizeBytes) const {
        return capacity_ > 0 && sizeBytes >= floor_.load(std::memory_order_relaxed);
    }

    // A copy of the kept entries, largest first, equal sizes by ascending path.
    std::vector<Entry> sortedSnapshot() const;

    int64_t capacity() const { return capacity_; }

    // What the heap reserves at creation at most.
    static constexpr std::size_t initialReserve = 1024;

private:
    static bool lower(const Entry& a, const Entry& b);
    void siftUp(std::size_t position);
    void siftDown(std::size_t position);

    mutable std::mutex lock_;
    const int64_t capacity_;
    std::vector<Entry> heap_;
    // Once the heap is full, the root's size: anything smaller is refused. It only ever grows.
    std::atomic<int64_t> floor_{std::numeric_limits<int64_t>::min()};
};

}  // namespace quillmere
