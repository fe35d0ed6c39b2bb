#include "core/SizeCache.h"

namespace quillmere {

namespace {

// Paths built by the walks are already in standard form; checking that is cheaper than rebuilding.
bool isStandard(const std::string& path) {
    if (path.empty() || path.front() != '/') return false;
    if (path.size() > 1 && path.back() == '/') return false;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '/') continue;
        const std::size_t next = i + 1;
        if (next < path.size() && path[next] == '/') return false;
        if (next < path.size() && path[next] == '.') {
            const std::size_t after = next + 1;
            if (after == path.size() || path[after] == '/') return false;  // "/."
            if (path[after] == '.' && (after + 1 == path.size() || path[after + 1] == '/')) return false;
        }
    }
    return true;
}

FilePath keyOf(const FilePath& folder) { return isStandard(folder.bytes()) ? folder : folder.standardized(); }

}  // namespace

SizeCache::Shard& SizeCache::shardFor(const FilePath& key) const {
    // The map inside a shard hashes the same key again; mixing the high bits here keeps the two
    // uses of the hash from correlating.
    const std::size_t hash = std::hash<FilePath>{}(key);
    return shards_[(hash ^ (hash >> 29)) % shardCount];
}

std::optional<SizeCache::Line> SizeCache::line(const FilePath& folder) const {
    const FilePath key = keyOf(folder);
    Shard& shard = shardFor(key);
    std::lock_guard lock(shard.mutex);
    auto it = shard.sizes.find(key);
    if (it == shard.sizes.end()) return std::nullopt;
    return it->second;
}

std::optional<int64_t> SizeCache::get(const FilePath& folder) const {
    const auto found = line(folder);
    if (!found) return std::nullopt;
    return found->size;
}

std::optional<int64_t> SizeCache::reusable(const FilePath& folder) const {
    const auto found = line(folder);
    if (!found || found->holdsLinkedFiles) return std::nullopt;
    return found->size;
}

void SizeCache::set(int64_t size, const FilePath& folder) {
    FilePath key = keyOf(folder);
    if (!keeps(key.bytes().size())) return;
    Shard& shard = shardFor(key);
    std::lock_guard lock(shard.mutex);
    shard.sizes.insert_or_assign(std::move(key), Line{size, false});
}

bool SizeCache::set(int64_t size, const FilePath& folder, Generation measuredIn, bool holdsLinkedFiles) {
    FilePath key = keyOf(folder);
    if (!keeps(key.bytes().size())) return false;
    Shard& shard = shardFor(key);
    std::lock_guard lock(shard.mutex);
    // removeAll() moves the generation on before it empties the shards, so a store that still sees
    // the old generation here is emptied with the shard afterwards.
    if (generation_.load(std::memory_order_acquire) != measuredIn) return false;
    shard.sizes.insert_or_assign(std::move(key), Line{size, holdsLinkedFiles});
    return true;
}

void SizeCache::removeAll() {
    generation_.fetch_add(1, std::memory_order_acq_rel);
    for (Shard& shard : shards_) {
        std::lock_guard lock(shard.mutex);
        shard.sizes.clear();
    }
}

}  // namespace quillmere
