#pragma once

#include <limits>
#include <memory>
#include <string>

#include "platform/host/input_script.hpp"
#include "platform/host/script_recording.hpp"
#include "platform/machine/keyboard.hpp"
#include "platform/machine/time.hpp"

namespace keluma {

constexpr Micros NEVER = std::numeric_limits<Micros>::max();

// Input from outside the machine (the window's keys) is taken in at whole
// milliseconds, and only while machine time moves.
constexpr Micros INPUT_GRAIN = MICROS_PER_MS;

// A stretch that machine time is to move along.
struct Stretch {
    Micros from = 0;
    Micros to = 0;              // NEVER: until something comes
    Micros earliest_input = 0;  // the first moment input may be taken in at
    bool poll = false;          // one slice of a poll that found nothing to do
};

// Where machine time got to along a stretch.
struct Passage {
    Micros reached = 0;
    bool input_waiting = false;  // to be taken in at `reached`
};

// What a backend adds to the clock: how time passes (at once, or in real
// time), what arrives from outside meanwhile, and where shots go.
class ClockDriver {
public:
    virtual ~ClockDriver() = default;
    // Lets machine time move along `stretch`: up to its end, or to a moment
    // not before `earliest_input` at which input from outside is waiting.
    virtual Passage let_pass(const Stretch& stretch) = 0;
    // Takes in the input that is waiting, at the clock's time.
    virtual void take_in() = 0;
    // A shot of the screen, NAME.png, is due.
    virtual void shoot(const std::string& name) = 0;
};

// The machine's one clock, the same in every backend: time moves only
// through the game's waits and polls, by the amounts below, and the keys of
// the input script and of a held key's repeats are typed on the way, each
// at its own moment. A wait to T types what is due by T; a poll lets one
// millisecond pass; a wait for input moves on to the next key. Input from
// outside comes only within such a move, never at a moment the game has
// already seen, so that a recording of what was typed, replayed, types
// every key within the same wait.
class VirtualClock {
public:
    static constexpr Micros POLL_SLICE = MICROS_PER_MS;
    static constexpr Micros NOON = 12LL * 3600 * MICROS_PER_SECOND;

    // The script's time of day at the start, else `start_time_of_day`.
    VirtualClock(ClockDriver& driver, InputScript script, Micros start_time_of_day = NOON);
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

    // The keyboard that the keys are typed into.
    void attach(Keyboard& keyboard) { keyboard_ = &keyboard; }
    // Every key typed, every shot taken and the window's close from now on
    // are written down.
    void record(std::unique_ptr<ScriptRecording> recording) { recording_ = std::move(recording); }

    Micros now() const { return now_; }
    Micros start_time_of_day() const { return start_time_of_day_; }
    const InputScript& script() const { return script_; }
    bool script_used_up() const { return next_event_ == script_.events.size(); }

    // Types what is due by now, letting no time pass.
    void pump();
    // Lets time pass until `t`.
    void wait_until(Micros t);
    // A poll found nothing to do: one slice of time passes.
    void idle();
    // Lets time pass until a key has been typed.
    void wait_for_input();

    // Within take_in(): a key is typed now; a key is pressed (typed, and
    // repeated while it is held); the held key is let go; a shot is taken.
    void type(Keystroke key);
    void press(Keystroke key);
    void release() { typematic_.release(); }
    void shoot(const std::string& name);
    // Within take_in(): the window is closed now. The game is told by a
    // WindowClosed from the clock before any more time passes, the same in
    // a replay of the recording.
    void window_closed();

private:
    // Moves time on to `t`, running what falls due on the way; with
    // `until_key`, only until a key has been typed.
    void advance(Micros t, bool until_key, bool poll);
    // When the next script event or key repeat is due.
    Micros next_due() const;
    // Runs the script events and key repeats due by now.
    void run_due();
    // Throws WindowClosed once for a close taken in.
    void report_close();

    ClockDriver& driver_;
    const InputScript script_;
    const Micros start_time_of_day_;
    Keyboard* keyboard_ = nullptr;
    std::unique_ptr<ScriptRecording> recording_;
    Typematic typematic_;
    std::size_t next_event_ = 0;
    Micros now_ = 0;
    bool close_pending_ = false;
};

// The system's local time of day now, down to the hundredth, as the PC's
// clock keeps it.
Micros local_time_of_day();

}  // namespace keluma
