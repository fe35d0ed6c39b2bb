#pragma once

// PerThread<T>: one value per thread that works for one parallel job (a walk's visitor), so the
// threads tally without sharing a cache line or a lock; the owner merges the values once the job's
// threads are done. A thread finds its own value through a thread-local cache keyed by a serial
// number unique to each PerThread, so a new PerThread never mistakes a stale value for its own. A
// thread that switches back and forth between two PerThread of one type gets a fresh value at each
// switch; forEach still sees everything, it only costs more values.

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

namespace quillmere {

namespace detail {
inline std::atomic<uint64_t> perThreadSerial{0};
}

template <class T>
class PerThread {
public:
    PerThread() : serial_(detail::perThreadSerial.fetch_add(1, std::memory_order_relaxed) + 1) {}
    PerThread(const PerThread&) = delete;
    PerThread& operator=(const PerThread&) = delete;

    // The calling thread's value, default-constructed on its first call.
    T& local() {
        thread_local uint64_t cachedSerial = 0;
        thread_local T* cached = nullptr;
        if (cachedSerial != serial_) {
            std::lock_guard lock(mutex_);
            cached = &values_.emplace_back();
            cachedSerial = serial_;
        }
        return *cached;
    }

    // Every thread's value, for merging. Only once no thread calls local() any more.
    template <class F>
    void forEach(F&& each) {
        std::lock_guard lock(mutex_);
        for (T& value : values_) each(value);
    }

private:
    const uint64_t serial_;
    std::mutex mutex_;
    std::deque<T> values_;  // a deque keeps each value in place as others are added
};

}  // namespace quillmere
