#pragma once

#include <array>
#include <atomic>
#include <cstddef>

#include "platform/machine/time.hpp"

namespace keluma {

struct ToneChange {
    Micros at = 0;
    int hz = 0;
};

// Hands loudspeaker changes from the game's thread to the audio thread
// without locks or allocation: one producer, one consumer.
class ToneQueue {
public:
    static constexpr std::size_t CAPACITY = 4096;

    // Producer. False when the queue is full (the audio thread has stalled
    // for seconds); the change is then lost.
    bool push(const ToneChange& change) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == CAPACITY) {
            return false;
        }
        slots_[tail % CAPACITY] = change;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer: the oldest change, or nullptr when there is none.
    const ToneChange* front() const {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) {
            return nullptr;
        }
        return &slots_[head % CAPACITY];
    }
    // Consumer: drops the oldest change; only after front() gave one.
    void pop() {
        head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }

private:
    std::array<ToneChange, CAPACITY> slots_{};
    std::atomic<std::size_t> head_{0};
    std::atomic<std::size_t> tail_{0};
};

}  // namespace keluma
