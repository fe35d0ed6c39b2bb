#pragma once

// Threads of the scans. A scan runs on threads of its own, never on a pool shared with other scans,
// so that one scan stuck on a slow mount cannot starve the others.

#include <cstddef>
#include <functional>

namespace quillmere {

// The number of processors this process may run on (its affinity mask), at least 1.
unsigned activeProcessorCount();

// Runs body(i) once for every i in [0, count) on up to `threads` threads (0: the active processor
// count), the calling thread taking part, and returns when every iteration has run. Iterations are
// handed out one at a time, so uneven bodies still spread evenly. The helper threads start with
// the calling thread's priority. When a body throws, the first exception is rethrown here after
// all threads have stopped (iterations not yet started are skipped).
void parallelFor(std::size_t count, const std::function<void(std::size_t)>& body, unsigned threads = 0);

// Scheduling classes of scan threads: user-initiated work (what the user waits for) runs at the
// process's own niceness, utility work (background analysis) 5 steps nicer.
enum class ThreadPriority { UserInitiated, Utility };

// Sets the calling thread's niceness for that class. Threads it creates afterwards inherit it.
// A change the system refuses (raising priority without the right to) is ignored.
void setCurrentThreadPriority(ThreadPriority priority);

// Starts `body` on a new detached thread with the given priority: the background half of a scan,
// which may outlive whoever asked for it. Every such thread is counted until its body returns.
void startDetachedThread(ThreadPriority priority, std::function<void()> body);

// Blocks until every thread started by startDetachedThread has returned (tests, orderly shutdown).
void waitForDetachedThreads();

}  // namespace quillmere
