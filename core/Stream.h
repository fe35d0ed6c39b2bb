#pragma once

// Stream<T>: the one channel through which every scan hands its snapshots to a consumer.
//
//   auto [stream, producer] = makeStream<ScanProgress>(StreamBuffering::NewestOnly);
//   producer.onTermination([stop] { stop->request_stop(); });   // consumer went away, or finish()
//   startDetachedThread(..., [producer] { producer.yield(v1); ...; producer.finish(); });
//   while (auto value = stream.next()) use(*value);               // or tryNext() + setWakeup()
//
// Both handles are cheap shared references and may be copied to any thread.
//
// Buffering
//   Unbounded   every value is kept until it is taken, in the order it was yielded.
//   NewestOnly  a slot of one: a value yielded while an earlier one is still untaken replaces it.
//
// Producer (StreamProducer<T>)
//   yield(value)        hands over a value; false and no effect once the stream is terminated.
//   yieldLazily(build)  hands over a value that `build` makes on the consumer's thread at the moment
//                       it is taken (outside the stream's lock); `build` may return nothing ("no
//                       news"), and the consumer then goes on waiting. Lets a producer publish a
//                       large snapshot only when the consumer is ready for it. `build` must not
//                       call back into this stream.
//   finish()            ends the stream; values already yielded are still delivered, later ones
//                       are refused. Idempotent. Destroying the last producer handle finishes.
//   fail(message)       ends the stream as finish() does, and records why the work could not
//                       complete (a text for the user, possibly empty) for the consumer's
//                       failure(). No effect once the stream is terminated.
//   onTermination(fn)   fn runs exactly once: inside finish() on the producer's thread, or inside
//                       cancel() on the consumer's thread, whichever comes first; at once on the
//                       calling thread when the stream is already terminated. Never under the lock.
//   isTerminated()      true once finish() or cancel() was called.
//
// Consumer (Stream<T>)
//   next()        blocks until a value is there (returns it) or the stream is over (returns nothing).
//   tryNext()     the same without blocking: nothing when no value is waiting right now.
//   tryNextReady() tryNext() that never builds: a value still to be built (yieldLazily) is left
//                 waiting and reported, so that a consumer can have another thread take it.
//   isFinished()  true when no value will ever be returned again (cancelled, or finished and drained).
//   failure()     the message of the producer's fail(), once it has been called; nothing for a
//                 stream that finished normally, was cancelled or is still running.
//   hasEnded()    true once the producer finished or the consumer cancelled: whatever still waits
//                 is all there will be (lets a consumer that paces its takes see the end at once).
//   cancel()      ends the stream from the consumer's side: waiting values are dropped, the
//                 termination handler runs, next() in other threads returns nothing. Idempotent.
//                 Destroying the last consumer handle cancels. Once cancel() has returned, no value
//                 is delivered and the wakeup function is not running and will not run again
//                 (unless cancel() is called from inside the wakeup function itself).
//   setWakeup(fn) fn is called from the producer's thread when a value arrives or the stream ends,
//                 never under the stream's lock. Calls are coalesced: after one call, the next
//                 comes only once the consumer has called next() or tryNext(). If something is
//                 already waiting when it is set, fn is called at once on the calling thread.
//                 fn must not block (it typically posts a call to the consumer's thread).
//
// Neither the termination handler nor the wakeup function may hold a handle of the same stream:
// the stream keeps them, so such a handle would keep the stream from ever ending by itself.
//
// After the end (next() returned nothing, or cancel()) no value is ever delivered.

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace quillmere {

enum class StreamBuffering { Unbounded, NewestOnly };

template <class T>
class Stream;
template <class T>
class StreamProducer;
template <class T>
std::pair<Stream<T>, StreamProducer<T>> makeStream(StreamBuffering buffering);

namespace detail {

template <class T>
class StreamState {
public:
    using Builder = std::function<std::optional<T>()>;

    explicit StreamState(StreamBuffering buffering) : buffering_(buffering) {}

    bool push(std::variant<T, Builder> item) {
        std::shared_ptr<std::function<void()>> wake;
        {
            std::lock_guard lock(mutex_);
            if (closing_) return false;
            if (buffering_ == StreamBuffering::NewestOnly) buffer_.clear();
            buffer_.push_back(std::move(item));
            wake = claimWakeupLocked();
        }
        ready_.notify_all();
        callWakeup(wake);
        return true;
    }

    void finish(std::optional<std::string> failure = std::nullopt) {
        std::function<void()> handler;
        {
            std::lock_guard lock(mutex_);
            if (closing_) return;
            closing_ = true;  // refuse values from here on; the handler runs before the end shows
            failure_ = std::move(failure);
            handler = std::exchange(termination_, nullptr);
            terminationTaken_ = true;
        }
        if (handler) handler();
        std::shared_ptr<std::function<void()>> wake;
        {
            std::lock_guard lock(mutex_);
            ended_ = true;
            wake = claimWakeupLocked();
        }
        ready_.notify_all();
        callWakeup(wake);
    }

    void cancel() {
        std::function<void()> handler;
        {
            std::unique_lock lock(mutex_);
            if (cancelled_) return;
            cancelled_ = true;
            closing_ = true;
            ended_ = true;
            buffer_.clear();
            wakeup_.reset();
            if (!terminationTaken_) {
                handler = std::exchange(termination_, nullptr);
                terminationTaken_ = true;
            }
            const auto self = std::this_thread::get_id();
            wakeupIdle_.wait(lock, [&] {
                return std::all_of(wakeupCallers_.begin(), wakeupCallers_.end(),
                                   [&](std::thread::id id) { return id == self; });
            });
        }
        ready_.notify_all();
        if (handler) handler();
    }

    void onTermination(std::function<void()> handler) {
        {
            std::lock_guard lock(mutex_);
            if (!terminationTaken_) {
                termination_ = std::move(handler);
                return;
            }
        }
        if (handler) handler();  // already terminated: run at once, as the handler would have
    }

    bool isTerminated() const {
        std::lock_guard lock(mutex_);
        return closing_;
    }

    // With `toBuild`, a value still to be built is left waiting and *toBuild set instead.
    std::optional<T> take(bool wait, bool* toBuild = nullptr) {
        for (;;) {
            std::optional<std::variant<T, Builder>> item;
            {
                std::unique_lock lock(mutex_);
                if (wait) ready_.wait(lock, [&] { return !buffer_.empty() || ended_; });
                wakeupPending_ = false;
                if (cancelled_ || buffer_.empty()) return std::nullopt;
                if (toBuild && std::holds_alternative<Builder>(buffer_.front())) {
                    *toBuild = true;
                    return std::nullopt;
                }
                item = std::move(buffer_.front());
                buffer_.pop_front();
            }
            std::optional<T> value;
            if (auto* ready = std::get_if<T>(&*item)) {
                value = std::move(*ready);
            } else {
                value = std::get<Builder>(*item)();
                if (!value) continue;  // nothing new since the last delivery
            }
            std::lock_guard lock(mutex_);
            if (cancelled_) return std::nullopt;
            return value;
        }
    }

    bool isFinished() const {
        std::lock_guard lock(mutex_);
        return cancelled_ || (ended_ && buffer_.empty());
    }

    std::optional<std::string> failure() const {
        std::lock_guard lock(mutex_);
        return failure_;
    }

    bool hasEnded() const {
        std::lock_guard lock(mutex_);
        return ended_;
    }

    void setWakeup(std::function<void()> fn) {
        std::shared_ptr<std::function<void()>> wake;
        {
            std::lock_guard lock(mutex_);
            if (cancelled_) return;
            wakeup_ = fn ? std::make_shared<std::function<void()>>(std::move(fn)) : nullptr;
            wakeupPending_ = false;
            if (!buffer_.empty() || ended_) wake = claimWakeupLocked();
        }
        callWakeup(wake);
    }

private:
    std::shared_ptr<std::function<void()>> claimWakeupLocked() {
        if (!wakeup_ || wakeupPending_ || cancelled_) return nullptr;
        wakeupPending_ = true;
        wakeupCallers_.push_back(std::this_thread::get_id());
        return wakeup_;
    }

    void callWakeup(const std::shared_ptr<std::function<void()>>& wake) {
        if (!wake) return;
        (*wake)();
        {
            std::lock_guard lock(mutex_);
            auto it = std::find(wakeupCallers_.begin(), wakeupCallers_.end(), std::this_thread::get_id());
            if (it != wakeupCallers_.end()) wakeupCallers_.erase(it);
        }
        wakeupIdle_.notify_all();
    }

    const StreamBuffering buffering_;
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable wakeupIdle_;
    std::deque<std::variant<T, Builder>> buffer_;
    std::function<void()> termination_;
    std::shared_ptr<std::function<void()>> wakeup_;
    std::vector<std::thread::id> wakeupCallers_;  // threads inside a wakeup call right now
    std::optional<std::string> failure_;          // set by fail()
    bool wakeupPending_ = false;
    bool terminationTaken_ = false;
    bool closing_ = false;  // no value is accepted any more
    bool ended_ = false;    // the consumer sees the end once the buffer is drained
    bool cancelled_ = false;
};

// Ends the stream from its side when the last handle of that side goes away.
template <class T, bool consumer>
struct StreamEnd {
    explicit StreamEnd(std::shared_ptr<StreamState<T>> s) : state(std::move(s)) {}
    ~StreamEnd() {
        if constexpr (consumer) {
            state->cancel();
        } else {
            state->finish();
        }
    }
    StreamEnd(const StreamEnd&) = delete;
    StreamEnd& operator=(const StreamEnd&) = delete;
    std::shared_ptr<StreamState<T>> state;
};

}  // namespace detail

template <class T>
class Stream {
public:
    Stream() = default;  // an empty handle: already finished

    std::optional<T> next() const { return end_ ? end_->state->take(true) : std::nullopt; }
    std::optional<T> tryNext() const { return end_ ? end_->state->take(false) : std::nullopt; }
    // What tryNextReady() found: a value, or nothing; with nothing, `toBuild` tells that a value is
    // waiting that tryNext() would have to build (yieldLazily), left in place for another thread.
    struct Ready {
        std::optional<T> value;
        bool toBuild = false;
    };
    Ready tryNextReady() const {
        Ready ready;
        if (end_) ready.value = end_->state->take(false, &ready.toBuild);
        return ready;
    }
    bool isFinished() const { return !end_ || end_->state->isFinished(); }
    std::optional<std::string> failure() const { return end_ ? end_->state->failure() : std::nullopt; }
    bool hasEnded() const { return !end_ || end_->state->hasEnded(); }
    void cancel() const {
        if (end_) end_->state->cancel();
    }
    void setWakeup(std::function<void()> fn) const {
        if (end_) end_->state->setWakeup(std::move(fn));
    }
    bool valid() const { return end_ != nullptr; }

private:
    friend std::pair<Stream<T>, StreamProducer<T>> makeStream<T>(StreamBuffering);
    explicit Stream(std::shared_ptr<detail::StreamState<T>> state)
        : end_(std::make_shared<detail::StreamEnd<T, true>>(std::move(state))) {}
    std::shared_ptr<detail::StreamEnd<T, true>> end_;
};

template <class T>
class StreamProducer {
public:
    using Builder = typename detail::StreamState<T>::Builder;

    StreamProducer() = default;

    bool yield(T value) const { return end_ && end_->state->push(std::move(value)); }
    bool yieldLazily(Builder build) const { return end_ && end_->state->push(std::move(build)); }
    void finish() const {
        if (end_) end_->state->finish();
    }
    void fail(std::string message) const {
        if (end_) end_->state->finish(std::move(message));
    }
    void onTermination(std::function<void()> handler) const {
        if (end_) end_->state->onTermination(std::move(handler));
    }
    bool isTerminated() const { return !end_ || end_->state->isTerminated(); }

private:
    friend std::pair<Stream<T>, StreamProducer<T>> makeStream<T>(StreamBuffering);
    explicit StreamProducer(std::shared_ptr<detail::StreamState<T>> state)
        : end_(std::make_shared<detail::StreamEnd<T, false>>(std::move(state))) {}
    std::shared_ptr<detail::StreamEnd<T, false>> end_;
};

template <class T>
std::pair<Stream<T>, StreamProducer<T>> makeStream(StreamBuffering buffering) {
    auto state = std::make_shared<detail::StreamState<T>>(buffering);
    return {Stream<T>(state), StreamProducer<T>(state)};
}

}  // namespace quillmere
