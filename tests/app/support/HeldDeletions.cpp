/*
 * Pauses deletion batches on their own thread through an item observer and a gate shared with the
 * test: the observer reports the hold and sleeps until release() opens the gate.
 */
#include "tests/app/support/HeldDeletions.h"

#include <QTest>

#include "app/ListTool/DeletionBatch.h"

namespace quillmere::testing {

namespace {
constexpr std::chrono::seconds holdTimeout{20};
}

HeldDeletions::HeldDeletions(std::size_t heldAfter) {
    DeletionBatch::setPatience(std::chrono::milliseconds(0));
    // The gate is captured as a shared pointer, so the observer can use it independently of this
    // object's lifetime.
    DeletionBatch::setItemObserver([gate = gate_, heldAfter](std::size_t handled) {
        if (handled != heldAfter) return;
        std::unique_lock lock(gate->mutex);
        if (gate->released) return;
        gate->held = true;
        gate->changed.notify_all();
        gate->changed.wait(lock, [&] { return gate->released; });
    });
}

// Release comes before waitForAll(), which would otherwise wait for a batch still asleep at the
// gate.
HeldDeletions::~HeldDeletions() {
    release();
    DeletionBatch::setItemObserver(nullptr);
    DeletionBatch::waitForAll();
    DeletionBatch::setPatience(DeletionBatch::untilDone);
}

bool HeldDeletions::waitUntilHeld() {
    std::unique_lock lock(gate_->mutex);
    return gate_->changed.wait_for(lock, holdTimeout, [&] { return gate_->held; });
}

void HeldDeletions::release() {
    {
        std::lock_guard lock(gate_->mutex);
        gate_->released = true;
    }
    gate_->changed.notify_all();
}

bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 20000); }

}  // namespace quillmere::testing
