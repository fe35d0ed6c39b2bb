/*
 * Keeps the entries of recently used folders up to a fixed number of folders, dropping the least
 * recently used first. store_ finds a slot by standardized path, and order_ lists the same keys
 * from oldest to newest use; both change together under mutex_.
 */
#include "core/ScanCache.h"

namespace quillmere {

ScanCache::ScanCache(std::size_t capacity) : capacity_(capacity) {}

std::optional<std::vector<Entry>> ScanCache::get(const FilePath& folder) {
    const FilePath key = folder.standardized();
    std::lock_guard lock(mutex_);
    auto it = store_.find(key);
    if (it == store_.end()) return std::nullopt;
    touch(it->second);
    return it->second.entries;
}

void ScanCache::set(std::vector<Entry> entries, const FilePath& folder) {
    FilePath key = folder.standardized();
    std::lock_guard lock(mutex_);
    auto it = store_.find(key);
    if (it == store_.end()) {
        // The key goes into order_ first, since the slot stores its position there and the next
        // line moves the key away.
        order_.push_back(key);
        store_.emplace(std::move(key), Slot{std::move(entries), std::prev(order_.end())});
    } else {
        it->second.entries = std::move(entries);
        touch(it->second);
    }
    evictIfNeeded();
}

void ScanCache::remove(const FilePath& folder) {
    const FilePath key = folder.standardized();
    std::lock_guard lock(mutex_);
    auto it = store_.find(key);
    if (it == store_.end()) return;
    order_.erase(it->second.position);
    store_.erase(it);
}

void ScanCache::removeAll() {
    std::lock_guard lock(mutex_);
    store_.clear();
    order_.clear();
}

// splice relinks the node without invalidating the position stored in the slot. The caller holds
// mutex_.
void ScanCache::touch(Slot& slot) { order_.splice(order_.end(), order_, slot.position); }

void ScanCache::evictIfNeeded() {
    while (store_.size() > capacity_) {
        store_.erase(order_.front());
        order_.pop_front();
    }
}

}  // namespace quillmere
