#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>

#include "core/Entry.h"
#include "core/FilePath.h"

namespace quillmere::SizeProportion {

// `size / max` clamped to 0...1; 0 when `max` is below 1.
double fraction(int64_t size, int64_t max);

// Each entry's size as a fraction of the largest size of `entries`, keyed by url (a later entry
// with the same url replaces an earlier one). The largest entry gets 1; all get 0 when the largest
// size is 0 or less. Empty for an empty list. Kept in the core's interface; the app's tables use
// fraction().
std::unordered_map<FilePath, double> fractions(std::span<const Entry> entries);

}  // namespace quillmere::SizeProportion
