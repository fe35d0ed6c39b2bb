#pragma once

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Stream.h"

namespace quillmere::testing {

// A stream whose values the test pushes by hand, standing in for a scan. The model receives them
// the way it receives a real scan's, through the event loop: push, then deliverPending().
template <class T>
class ScriptedStream {
public:
    explicit ScriptedStream(StreamBuffering buffering = StreamBuffering::NewestOnly) {
        auto [stream, producer] = makeStream<T>(buffering);
        stream_ = std::move(stream);
        producer_ = std::move(producer);
        producer_.onTermination([finishing = finishing_, cancelled = cancelled_] {
            if (!*finishing) *cancelled = true;
        });
    }

    // The consumer's end, for the model (the copies share one stream).
    Stream<T> stream() const { return stream_; }

    // False once the consumer has stopped the stream.
    bool push(T value) { return producer_.yield(std::move(value)); }
    // The scan's end: the values pushed so far are still delivered.
    void finish() {
        *finishing_ = true;
        producer_.finish();
    }
    // The scan's end with a failure (Stream::failure): the values pushed so far are still delivered.
    void fail(std::string message) {
        *finishing_ = true;
        producer_.fail(std::move(message));
    }
    // True once the consumer cancelled the stream (not when the test finished it).
    bool cancelled() const { return *cancelled_; }

private:
    Stream<T> stream_;
    StreamProducer<T> producer_;
    std::shared_ptr<bool> finishing_ = std::make_shared<bool>(false);
    std::shared_ptr<bool> cancelled_ = std::make_shared<bool>(false);
};

// A stream source for a model's setStreamSource: each call makes a new ScriptedStream and keeps it
// with the call's arguments, in call order.
//
//     ScriptedSource<FileScanner::ScanProgress, const FilePath&, int64_t> scans;
//     model.setStreamSource(scans.source());
//     model.open(folder);
//     scans.last().push({entries, 10, 10, true});
//     deliverPending();
//     EXPECT_EQ(std::get<1>(scans.calls()[0].arguments), 100);
template <class T, class... Args>
class ScriptedSource {
public:
    struct Call {
        std::tuple<std::decay_t<Args>...> arguments;
        std::shared_ptr<ScriptedStream<T>> stream;
    };

    explicit ScriptedSource(StreamBuffering buffering = StreamBuffering::NewestOnly)
        : buffering_(buffering) {}

    // Safe to keep beyond this object: the calls are shared.
    std::function<Stream<T>(Args...)> source() const {
        return [calls = calls_, buffering = buffering_](Args... arguments) {
            auto scripted = std::make_shared<ScriptedStream<T>>(buffering);
            calls->push_back({std::tuple<std::decay_t<Args>...>(arguments...), scripted});
            return scripted->stream();
        };
    }

    const std::vector<Call>& calls() const { return *calls_; }
    std::size_t count() const { return calls_->size(); }
    ScriptedStream<T>& last() const { return *calls_->back().stream; }
    ScriptedStream<T>& operator[](std::size_t index) const { return *(*calls_)[index].stream; }

private:
    StreamBuffering buffering_;
    std::shared_ptr<std::vector<Call>> calls_ = std::make_shared<std::vector<Call>>();
};

// Lets the event loop run what is queued: snapshots waiting for their receiver, then the views'
// coalesced syncs that they schedule, and deferred deletions.
inline void deliverPending() {
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace quillmere::testing
