/*
 * Tests the threading helpers: parallelFor(), the processor count, thread priorities and waiting
 * for detached threads.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/ParallelFor.h"

using namespace quillmere;

namespace {

// On Linux the nice value belongs to a thread, so its thread id is passed, not the process id.
int niceOfThisThread() { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); }

}  // namespace

TEST(ParallelFor, RunsEveryIndexOnceOnSeveralThreads) {
    constexpr std::size_t count = 10000;
    std::vector<std::atomic<int>> hits(count);
    parallelFor(count, [&](std::size_t i) { hits[i].fetch_add(1); });
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(hits[i].load(), 1) << i;

    bool ran = false;
    // With a count of zero the body is never called.
    parallelFor(0, [&](std::size_t) { ran = true; });
    EXPECT_FALSE(ran);

    std::atomic<int> calls{0};
    EXPECT_THROW(parallelFor(
                     100,
                     [&](std::size_t i) {
                         calls.fetch_add(1);
                         if (i == 3) throw std::runtime_error("boom");
                     },
                     4),
                 std::runtime_error);
    // How many other indices run before the exception takes hold depends on timing, so only the
    // lower bound is certain.
    EXPECT_GE(calls.load(), 1);
}

// The process may be allowed fewer processors than the machine has.
TEST(ParallelFor, ActiveProcessorCountFollowsTheAffinityMask) {
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(activeProcessorCount(), static_cast<unsigned>(CPU_COUNT(&set)));
}

TEST(ParallelFor, PrioritiesArePerThreadAndInherited) {
    const int base = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    // Done on a thread of its own, because an unprivileged thread usually can't lower its nice
    // value again.
    std::thread worker([&] {
        setCurrentThreadPriority(ThreadPriority::Utility);
        // Nice values end at 19: a base of 16 gives 19, not 21.
        EXPECT_EQ(niceOfThisThread(), std::min(19, base + 5));
        // -100 is no possible nice value, so an index that was skipped would show.
        std::vector<int> seen(64, -100);
        parallelFor(
            seen.size(), [&](std::size_t i) { seen[i] = niceOfThisThread(); }, 4);
        for (int value : seen) EXPECT_EQ(value, std::min(19, base + 5));
    });
    worker.join();
    EXPECT_EQ(niceOfThisThread(), base);  // the test's own thread was not touched
}

TEST(ParallelFor, DetachedThreadsCanBeAwaited) {
    std::atomic<int> done{0};
    for (int i = 0; i < 8; ++i) {
        startDetachedThread(ThreadPriority::Utility, [&] {
            std::this_thread::yield();
            done.fetch_add(1);
        });
    }
    // The threads hold a reference to done, so they must finish before it goes out of scope.
    waitForDetachedThreads();
    EXPECT_EQ(done.load(), 8);
}
