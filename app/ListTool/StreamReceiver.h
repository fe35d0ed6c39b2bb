#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "core/ParallelFor.h"
#include "core/Stream.h"

namespace quillmere {

// The untyped half of StreamReceiver: the QObject that the producer's wakeup posts to.
class StreamReceiverBase : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    // Called from the producer's thread: queues one drain on this object's (the main) thread,
    // unless one is queued already. A call queued for an object that is gone is dropped by Qt.
    void scheduleDrain();
    virtual void drain() = 0;

private:
    std::atomic<bool> drainQueued_{false};
};

// Receives the snapshots of a scan on the main thread. The stream's wakeup posts one queued call;
// that call takes whatever is waiting and hands it to `onValue`, checking before each delivery that
// the receiver was not cancelled, then reports the end once through `onEnd` (never after a
// cancel), whether the scan completed or failed (failure()). A value that the scan hands over to be
// built when taken (a whole list, made from what the scan gathered) is never built on the main
// thread: a helper thread takes it, one at a time, and the main thread then only applies it;
// meanwhile the main thread takes nothing else, so the order stays the stream's. With
// `deliverNewestOnly`, when several whole-list snapshots wait, only the newest is delivered: the
// final state is the same. Destroying the receiver cancels the stream; nothing is delivered after
// cancel() returns. A callback may destroy the receiver.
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
        {
            std::lock_guard lock(build_->mutex);
            build_->receiverGone = true;  // a helper still building never calls back
        }
        stream_.cancel();
    }

    StreamReceiver(const StreamReceiver&) = delete;
    StreamReceiver& operator=(const StreamReceiver&) = delete;

    // Stops the scan; its remaining values and its end are not reported.
    void cancel() {
        cancelled_ = true;
        stream_.cancel();
    }

    bool hasEnded() const { return endReported_; }

    // Why the scan could not complete, when its stream failed (Stream::failure); for the owner to
    // read in `onEnd`. A failure without a message (no memory left even for it) reads as running
    // out of memory.
    std::optional<QString> failure() const {
        const std::optional<std::string> failure = stream_.failure();
        if (!failure) return std::nullopt;
        if (failure->empty()) return QStringLiteral("Mémoire insuffisante : l'analyse a été interrompue.");
        return QString::fromStdString(*failure);
    }

protected:
    void drain() override {
        // A producer faster than the main thread would keep this loop going for as long as it
        // runs, so one turn of the event loop drains for a few milliseconds at most and then lets
        // the loop turn; the rest waits for the next drain.
        const auto deadline = std::chrono::steady_clock::now() + drainBudget;
        auto overBudget = [&] { return std::chrono::steady_clock::now() >= deadline; };
        const std::shared_ptr<bool> alive = alive_;
        while (!cancelled_) {
            bool building = false;
            std::optional<T> value = takeBuilt(building);
            if (!value) {
                if (building) return;  // the helper queues the next drain when it is done
                typename Stream<T>::Ready ready = stream_.tryNextReady();
                if (ready.toBuild) {
                    buildOffMainThread();
                    return;
                }
                if (!ready.value) break;
                value = std::move(ready.value);
                if (deliverNewestOnly_) {
                    // Skipping to the newest waiting snapshot is worth a short look only: past it,
                    // the loop would chase a producer that keeps yielding.
                    const auto collapseUntil = std::chrono::steady_clock::now() + collapseBudget;
                    while (std::chrono::steady_clock::now() < collapseUntil && !overBudget()) {
                        typename Stream<T>::Ready newer = stream_.tryNextReady();
                        if (!newer.value) break;  // nothing, or one to build: the next pass sees to it
                        value = std::move(newer.value);
                    }
                }
            }
            if (onValue_) onValue_(std::move(*value));
            if (!*alive) return;
            if (overBudget()) {
                if (!cancelled_) scheduleDrain();
                return;
            }
        }
        if (!cancelled_ && !endReported_ && stream_.isFinished()) {
            endReported_ = true;
            if (onEnd_) onEnd_();
        }
    }

private:
    static constexpr std::chrono::milliseconds drainBudget{8};
    static constexpr std::chrono::milliseconds collapseBudget{2};

    // Shared with the helper thread that builds a value.
    struct Build {
        std::mutex mutex;
        bool running = false;
        std::optional<T> built;     // made by the helper, not delivered yet
        bool receiverGone = false;  // set under the mutex before the receiver goes away
    };

    std::optional<T> takeBuilt(bool& running) {
        std::lock_guard lock(build_->mutex);
        running = build_->running;
        return std::exchange(build_->built, std::nullopt);
    }

    void buildOffMainThread() {
        {
            std::lock_guard lock(build_->mutex);
            build_->running = true;
        }
        auto buildOne = [build = build_, stream = stream_, this] {
            std::optional<T> value = stream.tryNext();  // the stream's builder runs here
            std::lock_guard lock(build->mutex);
            build->running = false;
            build->built = std::move(value);
            if (!build->receiverGone) scheduleDrain();
        };
        try {
            startDetachedThread(ThreadPriority::UserInitiated, buildOne);
        } catch (const std::system_error&) {
            buildOne();  // no thread to be had: built here, late rather than never
        }
    }

    Stream<T> stream_;
    std::function<void(T)> onValue_;
    std::function<void()> onEnd_;
    bool deliverNewestOnly_;
    bool cancelled_ = false;
    bool endReported_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::shared_ptr<Build> build_ = std::make_shared<Build>();
};

}  // namespace quillmere
