/*
 * Holds the pause, the speed and the end of a step, and counts changes so that a wait under way
 * can notice them. The controls alter this state and raise the count; reachable() and rate() then
 * tell how far and how fast machine time may go. The speed table is indexed by the Speed value, so
 * both must keep the same order.
 */
#include "platform/host/replay_viewer.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/host/script_recording.hpp"
#include "platform/machine/clock.hpp"

namespace keluma {

namespace {

struct SpeedOf {
    Pacing::Rate rate;
    std::string_view name;
};

// By ReplayViewer::Speed; as fast as the machine can has no rate.
constexpr std::array<SpeedOf, 7> SPEEDS = {{
    {{1, 4}, "x1/4"},
    {{1, 2}, "x1/2"},
    {{1, 1}, "x1"},
    {{2, 1}, "x2"},
    {{4, 1}, "x4"},
    {{8, 1}, "x8"},
    {{1, 1}, "max"},
}};

const SpeedOf& of(ReplayViewer::Speed speed) { return SPEEDS[static_cast<std::size_t>(speed)]; }

}  // namespace

void ReplayViewer::toggle_pause() {
    paused_ = !paused_;
    // A step still to go is dropped, or it could let time move in a later pause.
    step_end_ = 0;
    ++changes_;
}

void ReplayViewer::set_speed(Speed speed) {
    if (speed != speed_) {
        speed_ = speed;
        ++changes_;
    }
}

void ReplayViewer::slower() {
    if (speed_ != Speed::QUARTER) {
        set_speed(static_cast<Speed>(static_cast<int>(speed_) - 1));
    }
}

void ReplayViewer::faster() {
    if (speed_ != Speed::UNLIMITED) {
        set_speed(static_cast<Speed>(static_cast<int>(speed_) + 1));
    }
}

void ReplayViewer::step(Micros now) {
    if (!paused_) {
        toggle_pause();
        return;
    }
    // Counts from the end of a step still to go, so two quick steps move two ticks.
    step_end_ = next_tick_after(std::max(now, step_end_));
    ++changes_;
}

Micros ReplayViewer::reachable(Micros now) const {
    if (!paused_) {
        return NEVER;
    }
    return std::max(now, step_end_);
}

Pacing::Rate ReplayViewer::rate() const { return of(speed_).rate; }

std::string ReplayViewer::time_line(Micros now) const {
    return recording_time(now) + " / " + recording_time(length_) + " " +
           std::string(of(speed_).name);
}

Micros ReplayViewer::next_tick_after(Micros now) const {
    const Micros since_midnight = (start_time_of_day_ + now) % MICROS_PER_DAY;
    // From midnight the next tick is 1, due at 86400000000 / 1573040 = 54925.49, rounded up to
    // 54926 microseconds; rounded down, that moment would still count as tick 0.
    const Micros next_tick = ticks_since_midnight(since_midnight) + 1;
    // The first microsecond that the BIOS counts as the next tick.
    const Micros next = (next_tick * MICROS_PER_DAY + TICKS_PER_DAY - 1) / TICKS_PER_DAY;
    return now + next - since_midnight;
}

}  // namespace keluma
