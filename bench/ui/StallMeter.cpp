/*
 * Finds how long an event loop goes without turning by running a 1 ms timer in it and timing the
 * gaps between ticks. Work that holds the thread delays the next tick, and the thread's CPU time
 * over the same gap tells computing from waiting.
 */
#include "bench/ui/StallMeter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <cstdio>

namespace quillmere::uibench {

namespace {

// This clock counts the calling thread alone and stands still while it sleeps.
std::chrono::microseconds threadCpuTime() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) +
           std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::nanoseconds(now.tv_nsec));
}

}  // namespace

StallReport measureStalls(const std::function<void()>& start, const std::function<bool()>& finished) {
    using Clock = std::chrono::steady_clock;
    StallReport report;
    QEventLoop loop;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);

    Clock::time_point began;
    Clock::time_point lastTurn;
    std::chrono::microseconds lastCpu{0};
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        const Clock::time_point now = Clock::now();
        const std::chrono::microseconds cpu = threadCpuTime();
        const auto gap = std::chrono::duration_cast<std::chrono::microseconds>(now - lastTurn);
        // The two maxima are independent: a 40 ms gap with 5 ms of CPU sets the stall figures, and
        // a later 30 ms gap with 28 ms of CPU raises only longestBusy.
        if (gap > report.longestStall) {
            report.longestStall = gap;
            report.longestStallCpu = cpu - lastCpu;
        }
        report.longestBusy = std::max(report.longestBusy, cpu - lastCpu);
        lastTurn = now;
        lastCpu = cpu;
        ++report.turns;
        // Checked after the gap is recorded, so the last stall counts.
        if (finished()) {
            report.elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - began);
            loop.quit();
        }
    });
    // Runs inside the loop, with the clocks set before start(), so time spent in start() itself
    // shows up in the first gap.
    QTimer::singleShot(0, &loop, [&] {
        began = Clock::now();
        lastTurn = began;
        lastCpu = threadCpuTime();
        ticker.start();
        start();
    });
    loop.exec();
    return report;
}

void printReport(const StallReport& report) {
    const auto ms = [](std::chrono::microseconds value) { return double(value.count()) / 1000.0; };
    std::printf("longest_stall_ms\t%.3f\n", ms(report.longestStall));
    std::printf("longest_stall_cpu_ms\t%.3f\n", ms(report.longestStallCpu));
    std::printf("longest_busy_ms\t%.3f\n", ms(report.longestBusy));
    std::printf("final_list_ms\t%.3f\n", ms(report.elapsed));
    std::printf("turns\t%lld\n", static_cast<long long>(report.turns));
    std::fflush(stdout);
}

}  // namespace quillmere::uibench
