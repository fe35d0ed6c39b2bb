#pragma once

#include <QVariant>

#include <cstdint>
#include <optional>

namespace quillmere::VariantInteger {

// Whether the variant holds one of the integer types, signed or unsigned, of any width.
bool isInteger(const QVariant& value);

// The integer a variant holds as an int64; nothing when it is unsigned and above the int64 range.
// Only meaningful where isInteger(value).
std::optional<int64_t> toInt64(const QVariant& value);

}  // namespace quillmere::VariantInteger
