/*
 * Spreads loop iterations over short-lived threads and keeps count of detached ones. parallelFor
 * hands out indices from one atomic counter and joins its helpers before returning, which keeps
 * the locals they capture by reference alive. Detached threads share a process-wide count under a
 * mutex: it rises before the thread is created and falls after its body, and
 * waitForDetachedThreads sleeps until it is zero.
 */
#include "core/ParallelFor.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace quillmere {

namespace {

struct DetachedThreads {
    std::mutex mutex;
    std::condition_variable idle;
    std::size_t running = 0;
};

DetachedThreads& detachedThreads() {
    static auto& threads = *new DetachedThreads;  // never destroyed: threads may still be running at exit
    return threads;
}

}  // namespace

unsigned activeProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return static_cast<unsigned>(count);
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<unsigned>(online) : 1;
}

void parallelFor(std::size_t count, const std::function<void(std::size_t)>& body, unsigned threads) {
    if (count == 0) return;
    if (threads == 0) threads = activeProcessorCount();
    // No more workers than iterations; as both values are at least 1 here, `workers - 1` below
    // cannot wrap around.
    const std::size_t workers = std::min<std::size_t>(threads, count);

    std::atomic<std::size_t> nextIndex{0};
    std::atomic<bool> failed{false};
    std::exception_ptr firstError;
    std::mutex errorMutex;
    auto work = [&] {
        for (;;) {
            if (failed.load(std::memory_order_relaxed)) return;
            // Each fetch_add yields a different index, so no iteration runs twice. The counter may
            // end above `count`, as every worker that finds no work left still raises it.
            const std::size_t i = nextIndex.fetch_add(1, std::memory_order_relaxed);
            if (i >= count) return;
            try {
                body(i);
            } catch (...) {
                std::lock_guard lock(errorMutex);
                if (!firstError) firstError = std::current_exception();
                failed.store(true, std::memory_order_relaxed);
            }
        }
    };

    std::vector<std::thread> helpers;
    helpers.reserve(workers - 1);
    for (std::size_t t = 1; t < workers; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (...) {
            break;  // out of threads (or memory): the ones we have share the work
        }
    }
    work();
    for (auto& helper : helpers) helper.join();
    // The joins above make this read of firstError valid without the mutex.
    if (firstError) std::rethrow_exception(firstError);
}

void setCurrentThreadPriority(ThreadPriority priority) {
    // On Linux niceness belongs to each thread; the main thread's (id = pid) is the process's own.
    errno = 0;
    // -1 is also a valid niceness, so only errno, cleared beforehand, tells a failure apart.
    int base = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    if (base == -1 && errno != 0) base = 0;
    // 19 is the weakest niceness: a base of 17 gives 19 for utility work, not 22.
    const int target = std::min(19, base + (priority == ThreadPriority::Utility ? 5 : 0));
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), target);
}

void startDetachedThread(ThreadPriority priority, std::function<void()> body) {
    auto& registry = detachedThreads();
    {
        std::lock_guard lock(registry.mutex);
        // Counting before the thread exists means a wait begun right after this function returns
        // cannot miss it.
        ++registry.running;
    }
    auto run = [priority, body = std::move(body)] {
        setCurrentThreadPriority(priority);
        body();
        auto& threads = detachedThreads();
        std::lock_guard lock(threads.mutex);
        if (--threads.running == 0) threads.idle.notify_all();
    };
    try {
        std::thread(std::move(run)).detach();
    } catch (const std::system_error&) {
        {
            std::lock_guard lock(registry.mutex);
            // No thread will lower the count for a failed start, so it is undone here; otherwise
            // waitForDetachedThreads would block forever.
            if (--registry.running == 0) registry.idle.notify_all();
        }
        throw;
    }
}

void waitForDetachedThreads() {
    auto& registry = detachedThreads();
    std::unique_lock lock(registry.mutex);
    registry.idle.wait(lock, [&] { return registry.running == 0; });
}

}  // namespace quillmere
