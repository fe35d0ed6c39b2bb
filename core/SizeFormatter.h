#pragma once

#include <cstdint>
#include <string>

namespace quillmere::SizeFormatter {

// A byte count as the text shown everywhere a size appears: decimal units (powers of 1000) with
// French symbols "o", "Ko", "Mo", "Go", "To", "Po" and one decimal at most ("1,5 Ko", "999 o",
// "1000 Ko"). Counts up to 999, negative ones included, are written whole in "o".
std::string string(int64_t bytes);

// The decimal separator sizes are written with. The application hands over its locale's separator
// at start; until then (and in a program that never sets one) the C library's current locale
// gives it, read once at the first size that needs a decimal. An empty text stands for ","; text
// that is not valid UTF-8 is repaired. Safe to call from any thread.
void setDecimalSeparator(std::string separator);
std::string decimalSeparator();

}  // namespace quillmere::SizeFormatter
