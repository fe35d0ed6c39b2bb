/*
 * Keeps the largest entries in an array-backed min-heap, so the weakest one kept is at hand to
 * compare with each newcomer. An offer appends and sifts up while there is room, then overwrites
 * the root and sifts down. One mutex guards the array; the root's size is also published in an
 * atomic for the lock-free pre-check.
 */
#include "core/BoundedTopHeap.h"

#include <algorithm>
#include <utility>

namespace quillmere {

BoundedTopHeap::BoundedTopHeap(int64_t limit) : capacity_(std::max<int64_t>(limit, 0)) {
    heap_.reserve(static_cast<std::size_t>(std::min<int64_t>(capacity_, initialReserve)));
}

bool BoundedTopHeap::lower(const Entry& a, const Entry& b) {
    if (a.sizeBytes != b.sizeBytes) return a.sizeBytes < b.sizeBytes;
    return a.url > b.url;
}

bool BoundedTopHeap::offer(Entry entry) {
    if (capacity_ < 1) return false;
    std::lock_guard guard(lock_);
    if (static_cast<int64_t>(heap_.size()) < capacity_) {
        heap_.push_back(std::move(entry));
        siftUp(heap_.size() - 1);
    } else {
        // With capacity 2 holding sizes 5 and 9, offering 7 replaces 5 and the floor becomes 7; an
        // exact tie is refused.
        if (!lower(heap_.front(), entry)) return false;
        heap_.front() = std::move(entry);
        siftDown(0);
    }
    if (static_cast<int64_t>(heap_.size()) == capacity_) {
        // Relaxed is enough: a reader seeing an older, lower floor merely makes an offer that is
        // refused under the lock.
        floor_.store(heap_.front().sizeBytes, std::memory_order_relaxed);
    }
    return true;
}

void BoundedTopHeap::siftUp(std::size_t position) {
    while (position > 0) {
        const std::size_t parent = (position - 1) / 2;
        if (!lower(heap_[position], heap_[parent])) return;
        std::swap(heap_[position], heap_[parent]);
        position = parent;
    }
}

void BoundedTopHeap::siftDown(std::size_t position) {
    const std::size_t count = heap_.size();
    for (;;) {
        std::size_t pick = position;
        const std::size_t left = 2 * position + 1;
        const std::size_t right = left + 1;
        if (left < count && lower(heap_[left], heap_[pick])) pick = left;
        // Compared with the pick so far, so the lower child rises and never sits above a lower
        // sibling.
        if (right < count && lower(heap_[right], heap_[pick])) pick = right;
        if (pick == position) return;
        std::swap(heap_[position], heap_[pick]);
        position = pick;
    }
}

std::vector<Entry> BoundedTopHeap::sortedSnapshot() const {
    std::vector<Entry> sorted;
    {
        // Only the copy holds the lock; walkers go on offering while the copy is sorted.
        std::lock_guard guard(lock_);
        sorted = heap_;
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
        if (a.sizeBytes != b.sizeBytes) return a.sizeBytes > b.sizeBytes;
        return a.url < b.url;
    });
    return sorted;
}

}  // namespace quillmere
