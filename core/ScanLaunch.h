#pragma once

// How every scan starts: on a detached thread of its own, with a stop source raised when its
// consumer goes away (streaming form) or its caller's stop token is raised (one-shot form).

#include <future>
#include <memory>
#include <stop_token>
#include <type_traits>
#include <utility>

#include "core/ParallelFor.h"
#include "core/Stream.h"

namespace quillmere {

// Runs `scan(producer, stop)` on a detached thread of the given priority and returns the stream at
// once. `stop` is requested as soon as the consumer cancels or drops the stream; the stream is
// finished when `scan` returns.
template <class T, class Scan>
Stream<T> launchScan(StreamBuffering buffering, ThreadPriority priority, Scan scan) {
    auto [stream, producer] = makeStream<T>(buffering);
    auto stop = std::make_shared<std::stop_source>();
    producer.onTermination([stop] { stop->request_stop(); });
    startDetachedThread(priority,
                        [scan = std::move(scan), producer = producer, token = stop->get_token()]() mutable {
                            scan(producer, token);
                            producer.finish();
                        });
    return stream;
}

// The one-shot form: runs `scan(stop)` on a detached thread of the given priority and waits for its
// result. A stop requested on `cancel` meanwhile is passed on as `stop`.
template <class Scan>
auto runScanAndWait(ThreadPriority priority, std::stop_token cancel, Scan scan)
    -> std::invoke_result_t<Scan&, std::stop_token> {
    using Result = std::invoke_result_t<Scan&, std::stop_token>;
    auto stop = std::make_shared<std::stop_source>();
    auto promise = std::make_shared<std::promise<Result>>();
    auto future = promise->get_future();
    startDetachedThread(priority, [scan = std::move(scan), promise, token = stop->get_token()]() mutable {
        promise->set_value(scan(token));
    });
    std::stop_callback forward(cancel, [stop] { stop->request_stop(); });
    return future.get();
}

}  // namespace quillmere
