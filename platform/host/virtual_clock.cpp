/*
 * Moves machine time from one due moment to the next. Waits and polls share advance(), which has
 * the driver let time pass no further than the next script event or key repeat, has it take in
 * outside input, then runs what is due. Script events use the same methods that take_in() is to
 * call, so both kinds are recorded alike. A close is only marked when it comes; pump() or
 * advance() throws it afterwards.
 */
#include "platform/host/virtual_clock.hpp"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>
#include <utility>
#include <variant>

#include "platform/machine/program_end.hpp"

namespace keluma {

// script_ must stay declared before start_time_of_day_, which reads the member because the
// argument has been moved from.
VirtualClock::VirtualClock(ClockDriver& driver, InputScript script, Micros start_time_of_day)
    : driver_(driver),
      script_(std::move(script)),
      start_time_of_day_(script_.start_time_of_day.value_or(start_time_of_day)) {}

void VirtualClock::pump() {
    run_due();
    report_close();
}

void VirtualClock::wait_until(Micros t) { advance(t, false, false); }

void VirtualClock::idle() { advance(now_ + POLL_SLICE, false, true); }

void VirtualClock::wait_for_input() { advance(NEVER, true, false); }

void VirtualClock::type(Keystroke key) {
    if (recording_) {
        recording_->key(now_, key);
    }
    keyboard_->type(key);
}

// Only keys pressed here repeat; the script's keys go straight to type().
void VirtualClock::press(Keystroke key) {
    type(key);
    typematic_.press(key, now_);
}

void VirtualClock::shoot(const std::string& name) {
    if (recording_) {
        recording_->shot(now_, name);
    }
    driver_.shoot(name);
}

void VirtualClock::window_closed() {
    if (recording_) {
        recording_->close(now_);
    }
    close_pending_ = true;
}

void VirtualClock::report_close() {
    if (close_pending_) {
        close_pending_ = false;
        throw WindowClosed{};
    }
}

void VirtualClock::advance(Micros t, bool until_key, bool poll) {
    const Micros start = now_;
    const auto done = [&] { return until_key ? keyboard_->buffered() > 0 : now_ >= t; };
    // Done even when `t` is already reached, so that a wait of no length still types due keys and
    // reports a close.
    run_due();
    report_close();
    while (!done()) {
        const Micros target = std::min(t, next_due());
        if (target > now_) {
            // Counted from the start of the whole wait, not of this leg: with a start at 5000 and
            // a key due at 5400, the second leg takes input from 6000.
            const Micros earliest_input = std::min(target, start + INPUT_GRAIN);
            const Passage passage =
                driver_.let_pass({now_, target, std::max(now_, earliest_input), poll});
            // Keeps time from running backwards or past the next due event, whatever the driver
            // returns.
            now_ = std::clamp(passage.reached, now_, target);
            if (passage.input_waiting) {
                driver_.take_in();
            }
        }
        run_due();
        report_close();
    }
}

Micros VirtualClock::next_due() const {
    // With no event left and no key repeating this stays NEVER, and only outside input can end a
    // wait for a key.
    Micros due = script_used_up() ? NEVER : script_.events[next_event_].due;
    if (const std::optional<Micros> repeat = typematic_.next_repeat()) {
        due = std::min(due, *repeat);
    }
    return due;
}

// In time order; at one moment the script's events go first.
void VirtualClock::run_due() {
    for (;;) {
        if (!script_used_up() && script_.events[next_event_].due <= now_) {
            const ScriptEvent& event = script_.events[next_event_++];
            if (const Keystroke* key = std::get_if<Keystroke>(&event.action)) {
                type(*key);
            } else if (const Shot* shot = std::get_if<Shot>(&event.action)) {
                shoot(shot->name);
            } else {
                window_closed();
            }
        } else if (const int repeats = typematic_.repeats_due(now_); repeats > 0) {
            for (int repeat = 0; repeat < repeats; ++repeat) {
                type(*typematic_.held());
            }
        } else {
            return;
        }
    }
}

Micros local_time_of_day() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto since_epoch =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    const Micros fraction =
        (since_epoch % MICROS_PER_SECOND + MICROS_PER_SECOND) % MICROS_PER_SECOND;
    constexpr Micros HUNDREDTH = MICROS_PER_SECOND / 100;
    // The fraction is cut down to a whole hundredth: 456,789 µs becomes 450,000.
    return ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * MICROS_PER_SECOND +
           fraction - fraction % HUNDREDTH;
}

}  // namespace keluma
