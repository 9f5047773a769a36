#pragma once

#include "platform/host/pacing.hpp"
#include "platform/host/virtual_clock.hpp"
#include "platform/machine/time.hpp"

namespace keluma {

// The wait of a backend on the paced clock: machine time moves along a
// stretch as real time allows, while the backend keeps up with what goes
// on meanwhile (frames when due, the sound, the gamepads); input from
// outside, the moment it comes, ends the stretch. The backend says what it
// does at each turn, and how it sleeps.
class PacedWait {
public:
    class Hooks {
    public:
        virtual ~Hooks() = default;
        virtual Micros real_now() const = 0;
        // Each turn of the wait, at real time `real`; `time_up`: the
        // stretch ends at this turn.
        virtual void keep_up(const Stretch& stretch, Micros real, bool time_up) = 0;
        virtual bool input_waiting() = 0;
        // The real time by which the backend wants to be awake again.
        virtual Micros next_wake(Micros real) const = 0;
        // Sleeps until real time `until` at the most, waking early for
        // input; `poll`: in a poll's slice.
        virtual void sleep_until(Micros until, bool poll) = 0;
        // Sleeps until real time `until` exactly: input is taken in then.
        virtual void sleep_exactly_until(Micros until) = 0;
    };

    PacedWait(Hooks& hooks, Micros origin) : hooks_(hooks), pacing_(origin) {}

    Pacing& pacing() { return pacing_; }
    const Pacing& pacing() const { return pacing_; }

    Passage let_pass(const Stretch& stretch);

private:
    // The pacing's deadline for `stretch`, seen at real time `real`, less
    // what the wait before overslept its own (never before machine time's
    // end is due): the lag a wait keeps is the game's work, and a chain of
    // short waits does not add up the system's lateness in waking.
    Micros on_time(const Stretch& stretch, Micros real) const;

    Hooks& hooks_;
    Pacing pacing_;
    Micros overslept_ = 0;  // by the last wait, beyond its deadline
};

}  // namespace keluma
