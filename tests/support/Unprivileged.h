#pragma once

#include <functional>
#include <optional>

namespace quillmere::testing {

// Runs `body` in a forked child that has dropped root privileges (to nobody), so permission
// checks apply even when the tests run as root. Returns the child's exit status (`body`'s result),
// or nothing when privileges could not be dropped; callers skip the test then.
std::optional<int> runUnprivileged(const std::function<int()>& body);

}  // namespace quillmere::testing
