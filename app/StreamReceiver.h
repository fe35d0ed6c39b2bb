#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/Stream.h"

namespace quillmere {

// The untyped half of StreamReceiver: the QObject that the producer's wakeup posts to.
class StreamReceiverBase : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    // Called from the producer's thread: queues one drain on this object's (the main) thread.
    // A call queued for an object that is gone is dropped by Qt.
    void scheduleDrain();
    virtual void drain() = 0;
};

// Receives the snapshots of a scan on the main thread. The stream's wakeup posts one queued call;
// that call takes whatever is waiting and hands it to `onValue`, checking before each delivery that
// the receiver was not cancelled, then reports the end once through `onEnd` (never after a
// cancel). With `deliverNewestOnly`, when several whole-list snapshots wait, only the newest is
// delivered: the final state is the same. Destroying the receiver cancels the stream; nothing is
// delivered after cancel() returns. A callback may destroy the receiver.
template <class T>
class StreamReceiver final : public StreamReceiverBase {
public:
    StreamReceiver(Stream<T> stream, std::function<void(T)> onValue, std::function<void()> onEnd,
                   bool deliverNewestOnly = false, QObject* parent = nullptr)
        : StreamReceiverBase(parent),
          stream_(std::move(stream)),
          onValue_(std::move(onValue)),
          onEnd_(std::move(onEnd)),
          deliverNewestOnly_(deliverNewestOnly) {
        stream_.setWakeup([this] { scheduleDrain(); });
    }

    ~StreamReceiver() override {
        *alive_ = false;
        stream_.cancel();
    }

    StreamReceiver(const StreamReceiver&) = delete;
    StreamReceiver& operator=(const StreamReceiver&) = delete;

    // Stops the scan; its remaining values and its end are not reported.
    void cancel() {
        cancelled_ = true;
        stream_.cancel();
    }

    bool isCancelled() const { return cancelled_; }
    bool hasEnded() const { return endReported_; }

protected:
    void drain() override {
        const std::shared_ptr<bool> alive = alive_;
        while (!cancelled_) {
            std::optional<T> value = stream_.tryNext();
            if (!value) break;
            if (deliverNewestOnly_) {
                while (std::optional<T> newer = stream_.tryNext()) value = std::move(newer);
            }
            if (onValue_) onValue_(std::move(*value));
            if (!*alive) return;
        }
        if (!cancelled_ && !endReported_ && stream_.isFinished()) {
            endReported_ = true;
            if (onEnd_) onEnd_();
        }
    }

private:
    Stream<T> stream_;
    std::function<void(T)> onValue_;
    std::function<void()> onEnd_;
    bool deliverNewestOnly_;
    bool cancelled_ = false;
    bool endReported_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillmere
