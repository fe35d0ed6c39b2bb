#pragma once

// How every scan starts: on a detached thread of its own, with a stop source raised when its
// consumer goes away (streaming form) or its caller's stop token is raised (one-shot form). A scan
// that throws (out of memory, most likely) never takes the process down: the streaming form ends
// its stream with a failure the consumer reads, the one-shot form throws in its caller.

#include <exception>
#include <future>
#include <memory>
#include <stop_token>
#include <string>
#include <type_traits>
#include <utility>

#include "core/ParallelFor.h"
#include "core/Stream.h"
#include "core/SystemMessage.h"

namespace quillmere {

// Ends a scan's stream with the failure that stopped it. What the scan held is released by now,
// so the message can be made; should even that fail, the stream still fails, with no message.
template <class T>
void failScan(const StreamProducer<T>& producer, const std::exception_ptr& error) {
    try {
        producer.fail(SystemMessage::scanFailure(error));
    } catch (...) {
        producer.fail(std::string());
    }
}

// Runs `scan(producer, stop)` on a detached thread of the given priority and returns the stream at
// once. `stop` is requested as soon as the consumer cancels or drops the stream; the stream is
// finished when `scan` returns, or failed (SystemMessage::scanFailure) when it throws.
template <class T, class Scan>
Stream<T> launchScan(StreamBuffering buffering, ThreadPriority priority, Scan scan) {
    auto [stream, producer] = makeStream<T>(buffering);
    auto stop = std::make_shared<std::stop_source>();
    producer.onTermination([stop] { stop->request_stop(); });
    startDetachedThread(priority,
                        [scan = std::move(scan), producer = producer, token = stop->get_token()]() mutable {
                            try {
                                scan(producer, token);
                            } catch (...) {
                                failScan(producer, std::current_exception());
                                return;
                            }
                            producer.finish();
                        });
    return stream;
}

// The one-shot form: runs `scan(stop)` on a detached thread of the given priority and waits for its
// result. A stop requested on `cancel` meanwhile is passed on as `stop`. What `scan` throws is
// thrown here.
template <class Scan>
auto runScanAndWait(ThreadPriority priority, std::stop_token cancel, Scan scan)
    -> std::invoke_result_t<Scan&, std::stop_token> {
    using Result = std::invoke_result_t<Scan&, std::stop_token>;
    auto stop = std::make_shared<std::stop_source>();
    auto promise = std::make_shared<std::promise<Result>>();
    auto future = promise->get_future();
    startDetachedThread(priority, [scan = std::move(scan), promise, token = stop->get_token()]() mutable {
        try {
            promise->set_value(scan(token));
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    std::stop_callback forward(cancel, [stop] { stop->request_stop(); });
    return future.get();
}

}  // namespace quillmere
