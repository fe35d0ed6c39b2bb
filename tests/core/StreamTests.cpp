/*
 * Checks a stream that producer handles fill and consumer handles empty, keeping either every
 * waiting value or just the newest. A stream ends through finish(), fail(), cancel() or the loss
 * of the last handle on one side, and the first end is the one that counts. Values still waiting
 * are delivered after the end, except when the consumer side cancelled. Threaded tests join their
 * threads before the counters and flags captured by reference go out of scope.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>
#include <vector>

#include "core/Stream.h"

using namespace quillmere;

namespace {

// Blocks in next() until the stream has ended and nothing waits, so the stream must already be
// ended or another thread must end it.
template <class T>
std::vector<T> drain(const Stream<T>& stream) {
    std::vector<T> values;
    while (auto value = stream.next()) values.push_back(*value);
    return values;
}

}  // namespace

TEST(Stream, BufferingPolicies) {
    {
        auto [stream, producer] = makeStream<int>(StreamBuffering::Unbounded);
        for (int i = 1; i <= 3; ++i) EXPECT_TRUE(producer.yield(i));
        producer.finish();
        EXPECT_FALSE(producer.yield(4));    // refused after the end
        EXPECT_FALSE(stream.isFinished());  // values still waiting
        EXPECT_EQ(drain(stream), (std::vector<int>{1, 2, 3}));
        EXPECT_TRUE(stream.isFinished());
        EXPECT_FALSE(stream.next());
    }
    {
        auto [stream, producer] = makeStream<int>(StreamBuffering::NewestOnly);
        for (int i = 1; i <= 3; ++i) producer.yield(i);
        // Each yield replaced the value still waiting, so 1 and 2 are gone and 3 is all there is
        // to take.
        EXPECT_EQ(stream.tryNext(), 3);
        EXPECT_FALSE(stream.tryNext());
        producer.yield(4);
        producer.finish();
        EXPECT_EQ(drain(stream), (std::vector<int>{4}));  // the last value before the end is kept
    }
}

TEST(Stream, LazyValuesAreBuiltWhenTaken) {
    auto [stream, producer] = makeStream<int>(StreamBuffering::NewestOnly);
    int state = 0;
    int builds = 0;
    // Matches no state used below, so the first build always has something to deliver.
    int delivered = -1;
    auto build = [&]() -> std::optional<int> {
        ++builds;
        if (state == delivered) return std::nullopt;  // nothing new
        delivered = state;
        return state;
    };
    state = 1;
    producer.yieldLazily(build);
    state = 2;
    producer.yieldLazily(build);  // replaces the first; neither has been built yet
    EXPECT_EQ(builds, 0);
    state = 3;
    EXPECT_EQ(stream.tryNext(), 3);  // built from the state at take time
    producer.yieldLazily(build);     // nothing changed since: the consumer gets no duplicate
    EXPECT_FALSE(stream.tryNext());
    producer.finish();
    EXPECT_FALSE(stream.next());
    // Three lazy yields, two builds: the first was replaced before anyone took it, the second gave
    // 3, and the third ran but returned nothing.
    EXPECT_EQ(builds, 2);
}

// tryNextReady() takes ready values only: a value to build stays for whoever calls tryNext(), in
// its place in the order. hasEnded() tells the end while the last values still wait.
TEST(Stream, ReadyValuesAreTakenWithoutBuildingAndTheEndShowsAtOnce) {
    auto [stream, producer] = makeStream<int>(StreamBuffering::Unbounded);
    int builds = 0;
    producer.yield(1);
    producer.yieldLazily([&]() -> std::optional<int> {
        ++builds;
        return 2;
    });
    producer.yield(3);
    EXPECT_FALSE(stream.hasEnded());
    producer.finish();
    EXPECT_TRUE(stream.hasEnded());
    EXPECT_FALSE(stream.isFinished());

    auto first = stream.tryNextReady();
    EXPECT_EQ(first.value, 1);
    EXPECT_FALSE(first.toBuild);
    for (int i = 0; i < 2; ++i) {  // left in place, however often asked
        auto second = stream.tryNextReady();
        EXPECT_FALSE(second.value);
        EXPECT_TRUE(second.toBuild);
    }
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(stream.tryNext(), 2);
    EXPECT_EQ(builds, 1);
    // The ready 3 could not overtake the value to build; it comes up only after tryNext() has
    // built and taken 2.
    EXPECT_EQ(stream.tryNextReady().value, 3);
    // Both fields empty means nothing waits, whereas toBuild above meant that a value waits but
    // has to be made first.
    const auto last = stream.tryNextReady();
    EXPECT_FALSE(last.value);
    EXPECT_FALSE(last.toBuild);
    EXPECT_TRUE(stream.isFinished());
}

TEST(Stream, TerminationHandlerRunsExactlyOnce) {
    {
        auto [stream, producer] = makeStream<int>(StreamBuffering::Unbounded);
        int runs = 0;
        producer.onTermination([&] { ++runs; });
        producer.finish();
        EXPECT_EQ(runs, 1);
        stream.cancel();
        // Neither the cancel nor this second finish() may run the handler again.
        producer.finish();
        EXPECT_EQ(runs, 1);
        int late = 0;
        producer.onTermination([&] { ++late; });  // already over: runs at once
        EXPECT_EQ(late, 1);
    }
    {
        auto [stream, producer] = makeStream<int>(StreamBuffering::Unbounded);
        int runs = 0;
        producer.onTermination([&] { ++runs; });
        producer.yield(1);
        stream.cancel();
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(producer.isTerminated());
        EXPECT_FALSE(producer.yield(2));
        EXPECT_FALSE(stream.tryNext());  // the waiting value was dropped with the cancel
        producer.finish();
        stream.cancel();
        EXPECT_EQ(runs, 1);
    }
}

TEST(Stream, AFailureEndsTheStreamWithItsMessage) {
    {
        auto [stream, producer] = makeStream<int>(StreamBuffering::Unbounded);
        int runs = 0;
        producer.onTermination([&] { ++runs; });
        producer.yield(1);
        EXPECT_FALSE(stream.failure());  // still running
        producer.fail("Mémoire insuffisante.");
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(producer.yield(2));
        producer.finish();  // the first end stays
        EXPECT_EQ(drain(stream), (std::vector<int>{1}));
        EXPECT_TRUE(stream.isFinished());
        EXPECT_EQ(stream.failure(), "Mémoire insuffisante.");
    }
    // Tries both other ends: after finish() or cancel(), a late fail() must leave no message
    // behind.
    for (const bool cancelled : {false, true}) {
        auto [stream, producer] = makeStream<int>(StreamBuffering::NewestOnly);
        if (cancelled) {
            stream.cancel();
        } else {
            producer.finish();
        }
        producer.fail("too late");  // an ended stream keeps its end
        EXPECT_FALSE(stream.failure()) << cancelled;
    }
}

TEST(Stream, FinishRacingCancelRunsTheHandlerOnce) {
    for (int round = 0; round < 300; ++round) {
        auto [stream, producer] = makeStream<int>(StreamBuffering::NewestOnly);
        std::atomic<int> runs{0};
        producer.onTermination([&] { runs.fetch_add(1); });
        // Releases both threads together, so that over 300 rounds finish() and cancel() meet in
        // varying order. Whichever ends the stream runs the handler, and the other must find it
        // over.
        std::latch start(2);
        std::thread finisher([&, p = producer] {
            start.arrive_and_wait();
            // May be accepted or refused depending on who won the race, so the result is not
            // checked.
            p.yield(round);
            p.finish();
        });
        start.arrive_and_wait();
        stream.cancel();
        // The handler may be running on the finisher's thread, so the count is final only after
        // this join.
        finisher.join();
        EXPECT_EQ(runs.load(), 1);
        EXPECT_FALSE(stream.tryNext());  // nothing is delivered after cancel()
        EXPECT_TRUE(stream.isFinished());
    }
}

TEST(Stream, HandleLifetimesEndTheStream) {
    // Declared ahead of the handles because the handler writes to it while the block below closes
    // and destroys them.
    bool cancelled = false;
    StreamProducer<int> keptProducer;
    {
        auto [stream, producer] = makeStream<int>(StreamBuffering::Unbounded);
        producer.onTermination([&] { cancelled = true; });
        // Keeps a producer handle alive past the block, to show that it cannot hold the stream
        // open once the consumers are gone.
        keptProducer = producer;
        Stream<int> copy = stream;
        (void)copy;
    }  // the last consumer handle is gone
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(keptProducer.yield(1));

    // The mirror case: a consumer handle outlives all producers. The waiting 7 still arrives, then
    // next() reports the end instead of blocking for good.
    Stream<int> keptStream;
    {
        auto [stream, producer] = makeStream<int>(StreamBuffering::Unbounded);
        producer.yield(7);
        keptStream = stream;
    }  // the last producer handle is gone without finish()
    EXPECT_EQ(keptStream.next(), 7);
    EXPECT_FALSE(keptStream.next());
}

TEST(Stream, BlockingNextEndsOnCancelFromAnotherThread) {
    auto [stream, producer] = makeStream<int>(StreamBuffering::Unbounded);
    std::atomic<bool> returned{false};
    std::thread consumer([&, s = stream] {
        EXPECT_FALSE(s.next());
        returned = true;
    });
    // The consumer may already be blocked in next() or may not have called it yet; it has to come
    // back empty either way.
    stream.cancel();
    consumer.join();
    EXPECT_TRUE(returned);
}

TEST(Stream, WakeupsAreCoalescedUntilTheConsumerLooks) {
    auto [stream, producer] = makeStream<int>(StreamBuffering::Unbounded);
    std::atomic<int> wakeups{0};
    stream.setWakeup([&] { wakeups.fetch_add(1); });
    EXPECT_EQ(wakeups, 0);  // nothing waiting yet
    for (int i = 0; i < 10; ++i) producer.yield(i);
    // Ten yields bring one call: the first wakes the consumer, and the others stay silent because
    // it has not looked since.
    EXPECT_EQ(wakeups, 1);
    while (stream.tryNext()) {
    }
    producer.yield(10);
    EXPECT_EQ(wakeups, 2);
    // One look after the second wakeup is enough for the end to bring a third.
    stream.tryNext();
    producer.finish();  // the end wakes the consumer as well
    EXPECT_EQ(wakeups, 3);

    auto [late, lateProducer] = makeStream<int>(StreamBuffering::Unbounded);
    lateProducer.yield(1);
    int immediate = 0;
    late.setWakeup([&] { ++immediate; });  // something already waits: called at once
    EXPECT_EQ(immediate, 1);
}

TEST(Stream, CancelWaitsForAWakeupInProgress) {
    auto [stream, producer] = makeStream<int>(StreamBuffering::NewestOnly);
    std::latch entered(1);
    std::atomic<bool> cancelling{false};
    std::atomic<bool> wakeupDone{false};
    // This wakeup lasts until the main thread is about to cancel, and 20 ms longer. A cancel()
    // that did not wait would return within that pause and find wakeupDone still false.
    stream.setWakeup([&] {
        entered.count_down();
        while (!cancelling.load()) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        wakeupDone = true;
    });
    std::thread producerThread([p = producer] { p.yield(1); });
    // Without this wait the cancel could come before the yield, which would then be refused and
    // bring no wakeup to wait for.
    entered.wait();
    cancelling = true;
    stream.cancel();
    EXPECT_TRUE(wakeupDone);  // cancel() returned only after the wakeup call had ended
    producerThread.join();
}

TEST(Stream, ManyProducersOneConsumer) {
    for (auto buffering : {StreamBuffering::Unbounded, StreamBuffering::NewestOnly}) {
        auto [stream, producer] = makeStream<int>(buffering);
        constexpr int producers = 4;
        constexpr int perProducer = 2000;
        std::atomic<int> wakeups{0};
        stream.setWakeup([&] { wakeups.fetch_add(1); });
        std::vector<std::thread> threads;
        std::atomic<int> running{producers};
        for (int t = 0; t < producers; ++t) {
            threads.emplace_back([&, p = producer] {
                for (int i = 0; i < perProducer; ++i) p.yield(i);
                // fetch_sub() returns the count before subtracting, so 1 marks the last producer
                // to get here. If an earlier one finished the stream, the yields of the others
                // would be refused and the total of 8000 missed.
                if (running.fetch_sub(1) == 1) p.finish();
            });
        }
        // The main thread consumes while the producers run. next() comes back empty only at the
        // end, so the loop stops after the last producer's finish().
        int received = 0;
        while (stream.next()) ++received;
        for (auto& thread : threads) thread.join();
        if (buffering == StreamBuffering::Unbounded) {
            EXPECT_EQ(received, producers * perProducer);
        } else {
            // How many values get replaced before being taken depends on timing. At least one
            // arrives, since the last value before the end is kept.
            EXPECT_GE(received, 1);
            EXPECT_LE(received, producers * perProducer);
        }
        EXPECT_TRUE(stream.isFinished());
        EXPECT_GE(wakeups.load(), 1);
    }
}
