#include "bench/ui/StallMeter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace quillmere::uibench {

StallReport measureStalls(const std::function<void()>& start, const std::function<bool()>& finished) {
    using Clock = std::chrono::steady_clock;
    StallReport report;
    QEventLoop loop;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);

    Clock::time_point began;
    Clock::time_point lastTurn;
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        const Clock::time_point now = Clock::now();
        report.longestStall = std::max(report.longestStall,
                                       std::chrono::duration_cast<std::chrono::microseconds>(now - lastTurn));
        lastTurn = now;
        ++report.turns;
        if (finished()) {
            report.elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - began);
            loop.quit();
        }
    });
    QTimer::singleShot(0, &loop, [&] {
        began = Clock::now();
        lastTurn = began;
        ticker.start();
        start();
    });
    loop.exec();
    return report;
}

void printReport(const StallReport& report) {
    const auto ms = [](std::chrono::microseconds value) { return double(value.count()) / 1000.0; };
    std::printf("longest_stall_ms\t%.3f\n", ms(report.longestStall));
    std::printf("final_list_ms\t%.3f\n", ms(report.elapsed));
    std::printf("turns\t%lld\n", static_cast<long long>(report.turns));
    std::fflush(stdout);
}

}  // namespace quillmere::uibench
