#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>

namespace quillmere::uibench {

// How responsive the window stays while a tool scans: a 1 ms timer runs beside the real model and
// view, and the longest gap between two of its turns is the longest time the event loop could not
// answer the user (snapshot application, table refresh, painting all count).
struct StallReport {
    std::chrono::microseconds longestStall{0};
    // The main thread's own CPU time within that longest gap: far below the gap, the thread was
    // waiting for a core (other threads, other processes), not working.
    std::chrono::microseconds longestStallCpu{0};
    // The most CPU time the main thread spent between two turns: our own work per turn.
    std::chrono::microseconds longestBusy{0};
    std::chrono::microseconds elapsed{0};  // from start() to the moment `finished` held
    int64_t turns = 0;                     // timer turns seen
};

// Calls `start` inside the event loop, then runs the loop until `finished` returns true (asked at
// every turn), measuring the stalls in between.
StallReport measureStalls(const std::function<void()>& start, const std::function<bool()>& finished);

// Prints the report on standard output as "name<TAB>value" lines, values in milliseconds.
void printReport(const StallReport& report);

}  // namespace quillmere::uibench
