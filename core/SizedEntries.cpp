// FileScanner::SizedEntries: the list a sizing scan publishes, kept sorted by whoever takes the
// snapshots, so that the sizing threads only ever append.

#include <algorithm>
#include <iterator>

#include "core/FileScanner.h"

namespace quillmere::FileScanner {

int64_t SizedEntries::add(Entry entry) {
    std::lock_guard lock(arrivalsMutex_);
    arrivals_.push_back(std::move(entry));
    return ++added_;
}

std::optional<ScanProgress> SizedEntries::snapshot() {
    std::lock_guard lock(buildMutex_);
    const int64_t count = pullArrivals();
    if (count == delivered_) return std::nullopt;
    mergeUpTo(static_cast<std::size_t>(count));
    delivered_ = count;
    return ScanProgress{merged_, count, total_, false};
}

std::optional<ScanProgress> SizedEntries::nextStep() {
    std::lock_guard lock(buildMutex_);
    const int64_t count = pullArrivals();
    const int64_t step = std::max<int64_t>(delivered_, 0) + 1;
    if (step > count) return std::nullopt;
    mergeUpTo(static_cast<std::size_t>(step));
    delivered_ = step;
    return ScanProgress{merged_, step, total_, false};
}

std::vector<Entry> SizedEntries::sorted() {
    std::lock_guard lock(buildMutex_);
    mergeUpTo(static_cast<std::size_t>(pullArrivals()));
    return merged_;
}

int64_t SizedEntries::pullArrivals() {
    int64_t count = 0;
    {
        std::lock_guard lock(arrivalsMutex_);
        arrivals_.swap(spare_);  // spare_ is empty: the sizing threads go on appending to it
        count = added_;
    }
    if (waitingFront_ == waiting_.size()) {
        waiting_.clear();
        waitingFront_ = 0;
        waiting_.swap(spare_);
    } else {
        waiting_.insert(waiting_.end(), std::make_move_iterator(spare_.begin()),
                        std::make_move_iterator(spare_.end()));
        spare_.clear();
    }
    return count;
}

// The newcomers, sorted stably among themselves, go behind the entries of merged_ that are at least
// as large: merged from the back in place, so only the entries smaller than the largest newcomer
// move. Merging arrivals in completion order this way gives exactly the stable sort of the whole
// completion-ordered list.
void SizedEntries::mergeUpTo(std::size_t count) {
    if (count <= merged_.size()) return;
    const std::size_t fresh = count - merged_.size();
    const auto first = waiting_.begin() + static_cast<std::ptrdiff_t>(waitingFront_);
    std::stable_sort(first, first + static_cast<std::ptrdiff_t>(fresh), byLargerSize);
    const std::size_t kept = merged_.size();
    merged_.resize(kept + fresh);
    std::size_t old = kept;     // merged_[0, old) not placed yet
    std::size_t added = fresh;  // first[0, added) not placed yet
    for (std::size_t place = kept + fresh; added > 0;) {
        --place;
        if (old > 0 && merged_[old - 1].sizeBytes < first[static_cast<std::ptrdiff_t>(added - 1)].sizeBytes) {
            merged_[place] = std::move(merged_[--old]);
        } else {
            merged_[place] = std::move(first[static_cast<std::ptrdiff_t>(--added)]);
        }
    }
    waitingFront_ += fresh;
    if (waitingFront_ == waiting_.size()) {
        waiting_.clear();
        waitingFront_ = 0;
    } else if (waitingFront_ > waiting_.size() / 2) {
        waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(waitingFront_));
        waitingFront_ = 0;
    }
}

}  // namespace quillmere::FileScanner
