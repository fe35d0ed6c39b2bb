#include "tests/support/MountNamespace.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/ParallelFor.h"

namespace quillmere::testing {

std::optional<int> runInMountNamespace(const std::function<int()>& body) {
    // Fork from a single-threaded process (see runUnprivileged).
    waitForDetachedThreads();
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            ::_exit(refused);
        }
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return std::nullopt;
    if (!WIFEXITED(status)) return 128 + WTERMSIG(status);  // a crash is a failure, not a skip
    if (WEXITSTATUS(status) == refused) return std::nullopt;
    return WEXITSTATUS(status);
}

}  // namespace quillmere::testing
