#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

namespace quillmere::testing {

// While it lives, deletions and restores run on past their moment (none is waited for), and each
// batch stops on its thread once `heldAfter` of its items are done until release(), so a test sees
// a batch half done:
//
//     HeldDeletions held(1);
//     model.deleteSelected({a.url, b.url}, false);
//     ASSERT_TRUE(held.waitUntilHeld());
//     waitFor([&] { return model.deletionProgress()->handled == 1; });  // "… 1 sur 2"
//     held.release();
//     waitFor([&] { return !model.isDeleting(); });
//
// Its end releases every batch, waits for all of them and makes deletions synchronous again.
class HeldDeletions {
public:
    explicit HeldDeletions(std::size_t heldAfter = 1);
    ~HeldDeletions();
    HeldDeletions(const HeldDeletions&) = delete;
    HeldDeletions& operator=(const HeldDeletions&) = delete;

    // Whether a batch reached its hold within a few seconds.
    bool waitUntilHeld();
    // Lets the held batch, and every later one, go on to its end.
    void release();

private:
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool held = false;
        bool released = false;
    };
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};

// Runs the event loop until `condition` holds (true) or a few seconds have gone by (false).
bool waitFor(const std::function<bool()>& condition);

}  // namespace quillmere::testing
