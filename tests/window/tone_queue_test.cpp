/*
 * Tests ToneQueue on one thread, then between a producer and a consumer. push() returns false when
 * there is no room and front() returns null when there is nothing to read, so callers try again;
 * front() only looks, and pop() must follow to move on.
 */
#include "platform/sdl/tone_queue.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace keluma {
namespace {

TEST(ToneQueue, KeepsOrderAcrossTheRingAndRefusesWhenFull) {
    auto queue = std::make_unique<ToneQueue>();
    Micros next_in = 0;
    Micros next_out = 0;
    // Three rounds of filling up and emptying wrap the ring.
    for (int round = 0; round < 3; ++round) {
        while (queue->push({next_in, static_cast<int>(next_in % 1000)})) {
            ++next_in;
        }
        // Each round takes out 1000 changes, so the later rounds push just 1000 to be full again.
        EXPECT_EQ(next_in - next_out, static_cast<Micros>(ToneQueue::CAPACITY));
        for (int i = 0; i < 1000; ++i) {
            const ToneChange* change = queue->front();
            ASSERT_NE(change, nullptr);
            EXPECT_EQ(change->at, next_out);
            queue->pop();
            ++next_out;
        }
    }
    while (const ToneChange* change = queue->front()) {
        EXPECT_EQ(change->at, next_out++);
        queue->pop();
    }
    EXPECT_EQ(next_out, next_in);
}

TEST(ToneQueue, HandsEveryChangeToTheOtherThreadInOrder) {
    auto queue = std::make_unique<ToneQueue>();
    constexpr Micros COUNT = 200000;
    std::thread producer([&] {
        for (Micros i = 0; i < COUNT;) {
            // The counter moves on only after a successful push, so a refused change is offered
            // again and none is skipped.
            if (queue->push({i, static_cast<int>(i & 0xFFFF)})) {
                ++i;
            } else {
                std::this_thread::yield();
            }
        }
    });
    Micros expected = 0;
    while (expected < COUNT) {
        if (const ToneChange* change = queue->front()) {
            ASSERT_EQ(change->at, expected);
            ASSERT_EQ(change->hz, static_cast<int>(expected & 0xFFFF));
            queue->pop();
            ++expected;
        } else {
            std::this_thread::yield();
        }
    }
    // Once the producer has ended nothing more can arrive, so the queue must now stay empty.
    producer.join();
    EXPECT_EQ(queue->front(), nullptr);
}

}  // namespace
}  // namespace keluma
