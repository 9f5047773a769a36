#pragma once

#include "platform/host/virtual_clock.hpp"
#include "platform/machine/time.hpp"

namespace keluma {

// Ties machine time to real time in the window and in the page: machine
// time `m` may be reached once real time has come to `origin + m`, never
// before. Polls let machine time fall POLL_LAG behind (or a lag of the
// backend's choice), so that the backend sleeps once per many of their
// slices: the game's own drawing meanwhile is shown at most two frames
// late. Waits keep a lag up to KEPT_LAG (the game's work, a frame held
// back), so that a wait lasts as long as it asks for; a larger lag is
// caught up, and beyond MAX_LAG (the computer slept, the process was
// stopped) it is forgotten. The sound plays far enough behind machine time
// that tones keep their places through all of these lags. A backend may
// also let polls run up to a lead of its choice ahead of real time, so
// that it sleeps as seldom with no lag at all: the tones the game sets
// meanwhile reach the sound sooner, not later, and input is taken at the
// first moment it may come at without waiting for real time to get there.
class Pacing {
public:
    static constexpr Micros POLL_LAG = 30 * MICROS_PER_MS;
    static constexpr Micros KEPT_LAG = 20 * MICROS_PER_MS;
    static constexpr Micros MAX_LAG = 100 * MICROS_PER_MS;

    explicit Pacing(Micros origin = 0, Micros poll_lag = POLL_LAG, Micros lead = 0)
        : origin_(origin), poll_lag_(poll_lag), lead_(lead) {}

    Micros origin() const { return origin_; }
    // The real time at which machine time `machine` is due.
    Micros real_of(Micros machine) const { return origin_ + machine; }
    // The real time from which input may be taken in at machine time
    // `machine`: when it is due, less the lead.
    Micros input_real_of(Micros machine) const { return real_of(machine) - lead_; }
    // Machine time as real time `real` allows it.
    Micros machine_at(Micros real) const { return real - origin_; }

    // Forgets the lag of machine time `machine` behind real time `real`
    // beyond MAX_LAG.
    void forget_lag(Micros machine, Micros real);
    // When, in real time, machine time may move along `stretch` to its end,
    // seen at real time `real`.
    Micros deadline(const Stretch& stretch, Micros real) const;
    // The moment on the stretch at which input that is waiting at real time
    // `real` is taken in: in whole milliseconds, within the stretch, and not
    // before `earliest_input`.
    Micros input_moment(const Stretch& stretch, Micros real) const;
    // Real time stood still for machine time (a pause of `length`).
    void hold(Micros length) { origin_ += length; }

private:
    Micros origin_;
    Micros poll_lag_;
    Micros lead_;
};

}  // namespace keluma
