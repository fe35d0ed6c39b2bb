/*
 * Hashes an Entry by folding the five fields its operator== compares into one seed, so equal
 * entries hash alike.
 */
#include "core/Entry.h"

namespace {

// The shifts of the old seed make the result depend on the order of the calls.
void combine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace

std::size_t std::hash<quillmere::Entry>::operator()(const quillmere::Entry& entry) const noexcept {
    // Fields in declaration order; the date contributes a presence marker first.
    std::size_t seed = std::hash<quillmere::FilePath>{}(entry.url);
    combine(seed, std::hash<std::string>{}(entry.name));
    combine(seed, std::hash<int64_t>{}(entry.sizeBytes));
    combine(seed, std::hash<bool>{}(entry.isDirectory));
    // Without the marker, a missing date could not be told from one at the epoch, whose count is
    // 0.
    combine(seed, entry.modifiedAt ? 1 : 0);
    if (entry.modifiedAt) combine(seed, std::hash<int64_t>{}(entry.modifiedAt->time_since_epoch().count()));
    return seed;
}
