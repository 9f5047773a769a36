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
// A replay may also be watched at another rate: machine time then moves
// `machine` microseconds for every `real` ones (the lags stay real time).
class Pacing {
public:
    static constexpr Micros POLL_LAG = 30 * MICROS_PER_MS;
    static constexpr Micros KEPT_LAG = 20 * MICROS_PER_MS;
    static constexpr Micros MAX_LAG = 100 * MICROS_PER_MS;

    struct Rate {
        Micros machine = 1;
        Micros real = 1;
        bool operator==(const Rate&) const = default;
    };

    explicit Pacing(Micros origin = 0, Micros poll_lag = POLL_LAG, Micros lead = 0)
        : anchor_real_(origin), poll_lag_(poll_lag), lead_(lead) {}

    // The real time at which machine time 0 is due at the rate of real time.
    Micros origin() const { return anchor_real_ - anchor_machine_; }
    // The real time at which machine time `machine` is due.
    Micros real_of(Micros machine) const {
        return anchor_real_ + (machine - anchor_machine_) * rate_.real / rate_.machine;
    }
    // The real time from which input may be taken in at machine time
    // `machine`: when it is due, less the lead.
    Micros input_real_of(Micros machine) const { return real_of(machine) - lead_; }
    // Machine time as real time `real` allows it.
    Micros machine_at(Micros real) const {
        return anchor_machine_ + (real - anchor_real_) * rate_.machine / rate_.real;
    }
    // From now on machine time `machine` is due at real time `real`, and
    // moves on at `rate`.
    void restart(Micros machine, Micros real, Rate rate) {
        anchor_machine_ = machine;
        anchor_real_ = real;
        rate_ = rate;
    }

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
    void hold(Micros length) { anchor_real_ += length; }

private:
    Micros anchor_machine_ = 0;  // is due at
    Micros anchor_real_;
    Rate rate_{};
    Micros poll_lag_;
    Micros lead_;
};

}  // namespace keluma
