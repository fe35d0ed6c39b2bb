/*
 * Turns a byte count into a short decimal text, dividing by 1000 until the value drops below 1000
 * or the units run out. The separator is shared by the whole process behind a mutex. It is looked
 * up only when a decimal digit is written, so whole results never read the locale.
 */
#include "core/SizeFormatter.h"

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <mutex>
#include <optional>
#include <string_view>

#include "core/FilePath.h"

namespace quillmere::SizeFormatter {

namespace {

constexpr std::array<std::string_view, 6> units = {"o", "Ko", "Mo", "Go", "To", "Po"};

struct SeparatorState {
    std::mutex mutex;
    std::optional<std::string> separator;  // empty until handed over or first read
};

SeparatorState& separatorState() {
    static auto& state = *new SeparatorState;  // never destroyed: sizes may be written during exit
    return state;
}

std::string normalized(std::string separator) {
    if (separator.empty()) return ",";
    return validUtf8(separator);
}

void appendInteger(std::string& out, int64_t value) {
    // Enough for the longest int64_t, 19 digits and a sign, so to_chars cannot run out of room.
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

}  // namespace

void setDecimalSeparator(std::string separator) {
    SeparatorState& state = separatorState();
    std::lock_guard lock(state.mutex);
    state.separator = normalized(std::move(separator));
}

std::string decimalSeparator() {
    SeparatorState& state = separatorState();
    std::lock_guard lock(state.mutex);
    if (!state.separator) {
        // A later localeconv() call may overwrite this storage, so the text is copied while the
        // lock is held.
        const std::lconv* conventions = std::localeconv();
        state.separator =
            normalized(conventions && conventions->decimal_point ? conventions->decimal_point : "");
    }
    return *state.separator;
}

std::string string(int64_t bytes) {
    std::string text;
    if (bytes <= 999) {
        appendInteger(text, bytes);
        text += ' ';
        text += units[0];
        return text;
    }
    // The unit is chosen before rounding and kept: 999 950 bytes are "1000 Ko", not "1 Mo".
    double value = static_cast<double>(bytes) / 1000.0;
    std::size_t unit = 1;
    while (value >= 1000.0 && unit < units.size() - 1) {
        value /= 1000.0;
        ++unit;
    }
    const double rounded = std::round(value * 10.0) / 10.0;
    const double whole = std::trunc(rounded);
    appendInteger(text, static_cast<int64_t>(whole));
    if (rounded != whole) {
        text += decimalSeparator();
        // Rounded again because the subtraction is inexact: for 2300 bytes, 2.3 - 2 falls just
        // under 0.3, and truncating would write 2 instead of 3.
        appendInteger(text, static_cast<int64_t>(std::round((rounded - whole) * 10.0)));
    }
    text += ' ';
    text += units[unit];
    return text;
}

}  // namespace quillmere::SizeFormatter
