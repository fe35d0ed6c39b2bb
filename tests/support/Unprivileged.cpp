#include "tests/support/Unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/ParallelFor.h"

namespace quillmere::testing {

std::optional<int> runUnprivileged(const std::function<int()>& body) {
    constexpr uid_t nobody = 65534;
    // Fork from a single-threaded process: background scan threads still running would leave the
    // child with locks held by threads that no longer exist (and ThreadSanitizer refuses it).
    waitForDetachedThreads();
    pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        if (::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
                ::_exit(125);
            }
        }
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return std::nullopt;
    if (WEXITSTATUS(status) == 125) return std::nullopt;
    return WEXITSTATUS(status);
}

}  // namespace quillmere::testing
