/*
 * Scales sizes to the range 0 to 1 against a maximum; the list form finds the largest size first,
 * then divides each entry's size by it.
 */
#include "core/SizeProportion.h"

#include <algorithm>

namespace quillmere::SizeProportion {

double fraction(int64_t size, int64_t max) {
    if (max < 1) return 0.0;
    return std::clamp(static_cast<double>(size) / static_cast<double>(max), 0.0, 1.0);
}

std::unordered_map<FilePath, double> fractions(std::span<const Entry> entries) {
    std::unordered_map<FilePath, double> result;
    // On an empty list max_element returns end(), which must not be dereferenced.
    if (entries.empty()) return result;
    const int64_t largest =
        std::max_element(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return a.sizeBytes < b.sizeBytes;
        })->sizeBytes;
    result.reserve(entries.size());
    for (const Entry& entry : entries) result.insert_or_assign(entry.url, fraction(entry.sizeBytes, largest));
    return result;
}

}  // namespace quillmere::SizeProportion
