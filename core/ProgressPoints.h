#pragma once

// ProgressPoints: the file counter of a walk that runs on several threads, with its progress
// points at every 4096th file. Each point looks at cancellation and then reports its count; the
// points are made one at a time and in the order of their counts (the thread holding point 8192
// waits until 4096 is reported), so a consumer sees 4096, 8192, ... as a walk on one thread would
// give them. Between points a file costs one atomic increment.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>

namespace quillmere {

class ProgressPoints {
public:
    static constexpr int64_t interval = 4096;

    ProgressPoints(std::function<bool()> isCancelled, std::function<void(int64_t)> report)
        : isCancelled_(std::move(isCancelled)), report_(std::move(report)) {}
    ProgressPoints(const ProgressPoints&) = delete;
    ProgressPoints& operator=(const ProgressPoints&) = delete;

    // Counts one file and returns its number (from 1).
    int64_t count() { return counted_.fetch_add(1, std::memory_order_relaxed) + 1; }

    // For a file numbered n: at a multiple of 4096, waits for its turn, then looks at cancellation
    // and reports n. False when the walk must stop: cancelled now, or stopped before.
    bool pass(int64_t n) {
        if ((n & (interval - 1)) != 0) return true;
        std::unique_lock lock(mutex_);
        turn_.wait(lock, [&] { return reported_ == n - interval || stopped_; });
        if (stopped_) return false;
        if (isCancelled_ && isCancelled_()) {
            cancelled_ = true;
            stopped_ = true;
            lock.unlock();
            turn_.notify_all();
            return false;
        }
        if (report_) report_(n);
        reported_ = n;
        lock.unlock();
        turn_.notify_all();
        return true;
    }

    // The walk stops for another reason (a limit): no point waits or reports after this.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        turn_.notify_all();
    }

    // Once the walk is over.
    bool cancelled() const {
        std::lock_guard lock(mutex_);
        return cancelled_;
    }
    int64_t counted() const { return counted_.load(std::memory_order_relaxed); }

private:
    const std::function<bool()> isCancelled_;
    const std::function<void(int64_t)> report_;
    std::atomic<int64_t> counted_{0};
    mutable std::mutex mutex_;
    std::condition_variable turn_;
    int64_t reported_ = 0;
    bool stopped_ = false;
    bool cancelled_ = false;
};

}  // namespace quillmere
