#pragma once

#include <mutex>
#include <type_traits>
#include <utility>

namespace quillmere {

// A value shared by the workers of one scan (a counter, a stop flag, a list of results), read and
// changed only through withLock. The function given to withLock should only read or change the
// value and never wait for anything else, so the lock is held for a few instructions. A scan
// creates its box and hands it to its workers by reference or in a shared_ptr.
template <class T>
class Locked {
public:
    Locked() = default;
    explicit Locked(T initial) : value_(std::move(initial)) {}
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

    template <class F>
    decltype(auto) withLock(F&& access) {
        std::lock_guard lock(mutex_);
        return std::forward<F>(access)(value_);
    }

    template <class F>
    decltype(auto) withLock(F&& access) const {
        std::lock_guard lock(mutex_);
        return std::forward<F>(access)(std::as_const(value_));
    }

private:
    mutable std::mutex mutex_;
    T value_{};
};

}  // namespace quillmere
