#pragma once

#include <functional>
#include <optional>

namespace quillmere::testing {

// Runs `body` in a forked child with a private mount namespace of its own, so that the mounts it
// makes (bind mounts, procfs) vanish with it whatever happens. Returns the child's exit status
// (`body`'s result), or nothing when the system refuses a mount namespace or `body` returns
// `refused` (a mount it needed was not allowed); callers skip the test then.
inline constexpr int refused = 125;
std::optional<int> runInMountNamespace(const std::function<int()>& body);

}  // namespace quillmere::testing
