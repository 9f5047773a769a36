#pragma once

#include <cstdint>

#include "platform/host/pacing.hpp"
#include "platform/host/replay_viewer.hpp"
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

    // From now on machine time also follows `viewer`: it stands still while
    // paused, goes on at once in a step or at the fastest speed, at the
    // viewer's rate else. A change of the viewer ends the stretch where the
    // pacing stood; the next goes on from there.
    void follow(const ReplayViewer& viewer) {
        viewer_ = &viewer;
        followed_ = viewer.changes();
    }

    Passage let_pass(const Stretch& stretch);

private:
    // The pacing starts anew where machine time stands when the viewer has
    // changed.
    void follow_viewer(Micros machine, Micros real);
    bool viewer_changed() const { return viewer_ != nullptr && viewer_->changes() != followed_; }
    // A paused replay: the backend keeps up until the viewer changes or
    // input comes.
    Passage wait_while_held(const Stretch& stretch, Micros real);

    // The pacing's deadline for `stretch`, seen at real time `real`, less
    // what the wait before overslept its own (never before machine time's
    // end is due): the lag a wait keeps is the game's work, and a chain of
    // short waits does not add up the system's lateness in waking.
    Micros on_time(const Stretch& stretch, Micros real) const;

    Hooks& hooks_;
    Pacing pacing_;
    Micros overslept_ = 0;  // by the last wait, beyond its deadline
    const ReplayViewer* viewer_ = nullptr;
    std::uint64_t followed_ = 0;  // the viewer's changes that the pacing follows
};

}  // namespace keluma
