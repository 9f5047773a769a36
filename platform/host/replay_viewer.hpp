#pragma once

#include <cstdint>
#include <string>

#include "platform/host/pacing.hpp"
#include "platform/machine/time.hpp"

namespace keluma {

// What the player does with a replay while it plays, the same in every
// backend (which binds it to keys or buttons): pause and go on; the speed,
// from a quarter of real time to eight times it, or as fast as the machine
// can; a step of one tick of the PC's timer (1/18.2 s) while paused; and
// the line that tells the replay's time and the recording's length. Machine
// time follows it in the paced wait; the game sees nothing of it, so every
// speed shows the same screens at the same machine times.
class ReplayViewer {
public:
    enum class Speed { QUARTER, HALF, NORMAL, DOUBLE, FOURFOLD, EIGHTFOLD, UNLIMITED };

    // `length`: the recording's; `start_time_of_day`: the clock's, by which
    // its ticks count.
    ReplayViewer(Micros length, Micros start_time_of_day)
        : length_(length), start_time_of_day_(start_time_of_day) {}

    void toggle_pause();
    void set_speed(Speed speed);
    void slower();
    void faster();
    // While paused, machine time may move on by one tick from `now` (or from
    // the end of a step still to go); while playing, the replay pauses.
    void step(Micros now);

    bool paused() const { return paused_; }
    Speed speed() const { return speed_; }
    // The furthest machine time may get to from `now`: as far as it likes
    // while playing, `now` while paused, the end of a step to go.
    Micros reachable(Micros now) const;
    // Whether machine time moves as fast as the machine can (at that
    // speed, or in a step), not paced to real time.
    bool unpaced() const { return paused_ || speed_ == Speed::UNLIMITED; }
    // The rate of machine time to real time while paced.
    Pacing::Rate rate() const;
    // Whether the sound follows the replay: at the speed of real time. At
    // other speeds it is muted, as it is while paused.
    bool sound_follows() const { return !paused_ && speed_ == Speed::NORMAL; }
    // Rises with every change of the above, for those who follow it.
    std::uint64_t changes() const { return changes_; }

    // "0:12.34 / 6:35.04 x2": machine time `now` in the recording, its
    // length and the speed (x1/4, x1/2, x1, x2, x4, x8, max), in ASCII.
    std::string time_line(Micros now) const;

private:
    // The first moment after `now` at which the PC's timer ticks.
    Micros next_tick_after(Micros now) const;

    const Micros length_;
    const Micros start_time_of_day_;
    bool paused_ = false;
    Speed speed_ = Speed::NORMAL;
    Micros step_end_ = 0;
    std::uint64_t changes_ = 0;
};

}  // namespace keluma
