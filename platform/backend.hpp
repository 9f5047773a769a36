#pragma once

#include <cstddef>

#include "platform/machine/time.hpp"

namespace keluma {

struct Machine;

// The one seam between the machine and the world outside: a real window or
// a test script. Everything that lets time pass goes through here.
class Backend {
public:
    virtual ~Backend() = default;

    // Called once by the machine that the backend serves: keys go into its
    // keyboard, its screen is shown, its console writes reach the terminal.
    virtual void attach(Machine& machine) = 0;

    // Whether a graphics display exists at all.
    virtual bool has_display() const = 0;
    // The graphics mode starts: the screen is shown (a window opens) with
    // what it holds. False when it cannot be shown.
    virtual bool open_screen() = 0;
    // Text mode again: the screen is no longer shown.
    virtual void close_screen() = 0;
    // The game is about to block outside the machine's clock and keyboard
    // (on a file): a changed screen is shown now.
    virtual void show_screen_now() = 0;
    // The game still waits outside the machine's clock (on a named pipe):
    // the window is served meanwhile, its events handled, a close reported.
    virtual void serve_while_blocked() {}

    // Time since the backend started, and the time of day at its start.
    virtual Micros now() const = 0;
    virtual Micros start_time_of_day() const = 0;

    // Handles input that has arrived by now, without waiting.
    virtual void pump() = 0;
    // Lets time pass until `t`; input arriving meanwhile is typed, a changed
    // screen is shown.
    virtual void wait_until(Micros t) = 0;
    // A poll found nothing to do: let one short slice of time pass.
    virtual void idle() = 0;
    // The game blocks on the keyboard and the buffer is empty: wait for input.
    virtual void wait_for_input() = 0;

    // The loudspeaker changes to `hz` (0: silent) at time `at`.
    virtual void tone_change(Micros at, int hz) = 0;

    // The game reads a line of at most `max_chars` characters on its
    // screen, and has read it: a backend may offer a text field meanwhile.
    virtual void line_input_begins(std::size_t /*max_chars*/) {}
    virtual void line_input_ends() {}
};

}  // namespace keluma
