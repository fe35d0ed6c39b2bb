/*
 * Builds the clock value from whole seconds and nanoseconds in turn, testing each step against the
 * clock's limits before doing it, because signed overflow is undefined.
 */
#include "core/FileTime.h"

namespace quillmere::FileTime {

std::chrono::system_clock::time_point fromTimespec(const struct timespec& time) {
    using Clock = std::chrono::system_clock;
    using Duration = Clock::duration;
    using std::chrono::duration_cast;
    // The whole seconds the clock holds (rounded toward zero, so converting them back fits).
    constexpr auto latestSecond = duration_cast<std::chrono::seconds>(Duration::max()).count();
    constexpr auto earliestSecond = duration_cast<std::chrono::seconds>(Duration::min()).count();
    // Needed before the conversion below, which multiplies the seconds into clock ticks.
    if (time.tv_sec > latestSecond) return Clock::time_point::max();
    if (time.tv_sec < earliestSecond) return Clock::time_point::min();
    const Duration whole = duration_cast<Duration>(std::chrono::seconds(time.tv_sec));
    const Duration fraction = duration_cast<Duration>(std::chrono::nanoseconds(time.tv_nsec));
    // Subtracting from the limit keeps the test itself from overflowing. With nanosecond ticks,
    // 9223372036 s plus 900000000 ns passes the maximum of 9223372036.854775807 s and gives max().
    if (fraction > Duration::zero() && whole > Duration::max() - fraction) return Clock::time_point::max();
    if (fraction < Duration::zero() && whole < Duration::min() - fraction) return Clock::time_point::min();
    return Clock::time_point(whole + fraction);
}

}  // namespace quillmere::FileTime
