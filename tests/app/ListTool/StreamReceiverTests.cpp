/*
 * Feeds streams of integers to a receiver and turns the Qt event loop by hand to see what reaches
 * its callbacks, on which thread and in what order. Values come from the test itself or from a
 * worker thread, and nothing is delivered until the main thread processes events. The cases cover
 * complete delivery, delivery of the newest value alone, a producer that never pauses for long,
 * and a receiver cancelled or destroyed while values are waiting.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "app/ListTool/StreamReceiver.h"

namespace quillmere {
namespace {

// Runs the event loop until `done` holds or a generous limit passes (a hang fails, not blocks).
template <class Predicate>
bool processEventsUntil(Predicate done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Asks once more instead of returning the loop's reason for stopping, so a condition met
    // during the last turn still counts.
    return done();
}

TEST(StreamReceiver, DeliversEveryValueOnTheMainThreadThenTheEndOnce) {
    auto [stream, producer] = makeStream<int>(StreamBuffering::Unbounded);
    std::vector<int> received;
    int ends = 0;
    bool offMainThread = false;
    StreamReceiver<int> receiver(
        stream,
        [&](int value) {
            // Accumulates with |= so that one delivery on the wrong thread stays recorded whatever
            // the later ones do.
            offMainThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
            received.push_back(value);
        },
        [&] { ++ends; });
    // The worker holds its own copy of the producer, made by an init capture.
    std::thread worker([producer = producer] {
        for (int i = 0; i < 1000; ++i) producer.yield(i);
        producer.finish();
    });
    ASSERT_TRUE(processEventsUntil([&] { return ends > 0; }));
    worker.join();
    // One more turn after the end gives a second end, if one were queued, the chance to show up in
    // the count.
    QCoreApplication::processEvents();
    ASSERT_EQ(received.size(), 1000u);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(received[i], i);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(offMainThread);
}

// A value handed over to be built when taken (a whole list) is built on another thread, the main
// thread only receiving it; ready values and built ones still arrive in the stream's order.
TEST(StreamReceiver, ValuesToBuildAreBuiltOffTheMainThreadInOrder) {
    auto [stream, producer] = makeStream<int>(StreamBuffering::Unbounded);
    const std::thread::id mainThread = std::this_thread::get_id();
    // Shared ownership keeps the counter alive for builders that run on another thread, and the
    // atomic makes their increments visible here.
    auto builtOnMain = std::make_shared<std::atomic<int>>(0);
    auto lazily = [&](int value) {
        producer.yieldLazily([value, builtOnMain, mainThread] {
            if (std::this_thread::get_id() == mainThread) ++*builtOnMain;
            return std::optional<int>(value);
        });
    };
    producer.yield(1);
    lazily(2);
    lazily(3);
    producer.yield(4);
    lazily(5);
    // The empty optional still takes its place in the stream, yet the expected list below goes
    // straight from 5 to the end.
    producer.yieldLazily([] { return std::optional<int>(); });  // nothing new: no value
    producer.finish();
    std::vector<int> received;
    int ends = 0;
    StreamReceiver<int> receiver(
        stream,
        [&](int value) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            received.push_back(value);
        },
        [&] { ++ends; });
    ASSERT_TRUE(processEventsUntil([&] { return ends > 0; }));
    EXPECT_EQ(received, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(*builtOnMain, 0);
    EXPECT_EQ(ends, 1);
}

// All five values and the end are in the stream before the receiver exists, so a single delivery
// can skip 1 to 4 and hand over 5.
TEST(StreamReceiver, NewestOnlyDeliveryKeepsTheLastValue) {
    auto [stream, producer] = makeStream<int>(StreamBuffering::Unbounded);
    for (int i = 1; i <= 5; ++i) producer.yield(i);
    producer.finish();
    std::vector<int> received;
    bool ended = false;
    StreamReceiver<int> receiver(
        stream, [&](int value) { received.push_back(value); }, [&] { ended = true; }, true);
    ASSERT_TRUE(processEventsUntil([&] { return ended; }));
    EXPECT_EQ(received, std::vector<int>{5});
}

TEST(StreamReceiver, AProducerFasterThanTheMainThreadStillLetsTheEventLoopTurn) {
    // Every value costs the main thread about a millisecond to take, and the producer never stops
    // yielding: a drain that took whatever was there would never return.
    auto [stream, producer] = makeStream<int>(StreamBuffering::NewestOnly);
    std::atomic<bool> stop{false};
    int delivered = 0;
    StreamReceiver<int> receiver(
        stream, [&](int) { ++delivered; }, {}, /*deliverNewestOnly=*/true);
    std::thread worker([producer = producer, &stop] {
        for (int i = 0; !stop.load(); ++i) {
            // Building takes 800 microseconds and the pause between yields is 50, so new values
            // are offered well before the previous one could be built.
            producer.yieldLazily([i] {
                std::this_thread::sleep_for(std::chrono::microseconds(800));
                return std::optional<int>(i);
            });
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        producer.finish();
    });

    int longestGapMs = 0;
    QElapsedTimer sinceLastTick;
    sinceLastTick.start();
    QTimer ticker;
    // restart() returns the time since the last tick and resets the clock, so the maximum is the
    // longest stretch in which the event loop served no timer.
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestGapMs = std::max(longestGapMs, int(sinceLastTick.restart())); });
    ticker.start(1);
    QElapsedTimer running;
    running.start();
    while (running.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The flag must be raised before the join, since the worker loops until it sees it; the join
    // then keeps the worker from outliving the local flag it refers to.
    stop = true;
    worker.join();

    // A low floor: it shows that values did flow while the loop kept turning, without depending on
    // the machine's speed.
    EXPECT_GT(delivered, 5);
    EXPECT_LT(longestGapMs, 100);  // a few milliseconds of draining per turn, with room for a busy machine
}

TEST(StreamReceiver, CancelOrDestructionStopsTheScanAndDeliversNothingMore) {
    for (bool destroy : {false, true}) {
        auto [stream, producer] = makeStream<int>(StreamBuffering::Unbounded);
        auto stopped = std::make_shared<std::atomic<bool>>(false);
        // The callback owns a share of the flag, so it can fire at any point of the teardown.
        producer.onTermination([stopped] { *stopped = true; });
        int delivered = 0;
        bool ended = false;
        auto receiver = std::make_unique<StreamReceiver<int>>(
            stream, [&](int) { ++delivered; }, [&] { ended = true; });
        producer.yield(1);  // its queued drain is already posted
        if (destroy) {
            receiver.reset();
        } else {
            receiver->cancel();
        }
        // Yielding and finishing after the receiver has let go must be harmless and reach neither
        // callback.
        producer.yield(2);
        producer.finish();
        QCoreApplication::processEvents();
        EXPECT_TRUE(*stopped) << destroy;
        EXPECT_EQ(delivered, 0) << destroy;
        EXPECT_FALSE(ended) << destroy;
    }
}

TEST(StreamReceiver, ACallbackMayDestroyTheReceiver) {
    auto [stream, producer] = makeStream<int>(StreamBuffering::Unbounded);
    producer.yield(1);
    producer.yield(2);
    // Declared empty first so that the callback can capture it by reference and reset the very
    // receiver that is calling it.
    std::unique_ptr<StreamReceiver<int>> receiver;
    int delivered = 0;
    receiver = std::make_unique<StreamReceiver<int>>(
        stream,
        [&](int) {
            // Counted before the reset, after which the closure itself may be gone.
            ++delivered;
            receiver.reset();  // a model starting another scan replaces its receiver
        },
        [] {});
    ASSERT_TRUE(processEventsUntil([&] { return receiver == nullptr; }));
    QCoreApplication::processEvents();
    // The second value was already waiting, and must be dropped with the receiver.
    EXPECT_EQ(delivered, 1);
    EXPECT_TRUE(producer.isTerminated());
}

}  // namespace
}  // namespace quillmere
