#pragma once

#include <time.h>

#include <chrono>

namespace quillmere::FileTime {

// A file system time stamp as a point of the system clock. The clock's range is narrower than a
// time stamp's (nanoseconds in 64 bits: 1677 to 2262), so times outside it become its first or
// last point instead of wrapping round.
std::chrono::system_clock::time_point fromTimespec(const struct timespec& time);

}  // namespace quillmere::FileTime
