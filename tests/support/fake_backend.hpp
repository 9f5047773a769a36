#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/backend.hpp"
#include "platform/machine/keyboard.hpp"
#include "platform/machine/machine.hpp"
#include "platform/machine/program_end.hpp"

namespace keluma::test {

// A backend for tests. Its clock moves only when the machine waits, it
// records every tone change, and it types its queued keys one at a time
// whenever the game blocks on an empty keyboard; it can also close the
// window at the n-th such wait or at a moment of its clock, and refuse to
// show the screen.
class FakeBackend : public Backend {
public:
    static constexpr Micros NOON = 12LL * 3600 * MICROS_PER_SECOND;
    static constexpr Micros IDLE_SLICE = MICROS_PER_MS;

    struct Tone {
        Micros at;
        int hz;
        bool operator==(const Tone&) const = default;
    };

    void attach(Machine& machine) override { machine_ = &machine; }
    bool has_display() const override { return display; }
    bool open_screen() override {
        screen_shown = screen_opens;
        return screen_opens;
    }
    void close_screen() override { screen_shown = false; }
    void show_screen_now() override {
        if (on_show_screen_now) {
            on_show_screen_now();
        }
    }
    void serve_while_blocked() override {
        if (on_serve_while_blocked) {
            on_serve_while_blocked();
        }
    }
    Micros now() const override { return clock; }
    Micros start_time_of_day() const override { return time_of_day_at_start; }
    void pump() override {
        for (; !arrived.empty(); arrived.pop_front()) {
            machine_->keyboard.type(arrived.front());
        }
    }
    void wait_until(Micros t) override {
        pump();
        if (close_window_at_time != 0 && t > close_window_at_time) {
            // The wait that would pass the moment ends there, as the
            // window's backend ends any wait.
            clock = close_window_at_time;
            throw WindowClosed{};
        }
        clock = std::max(clock, t);
    }
    void idle() override {
        ++idles;
        pump();
        clock += IDLE_SLICE;
    }
    void wait_for_input() override {
        if (++input_waits == close_window_at) {
            throw WindowClosed{};
        }
        pump();
        if (typing.empty()) {
            throw ProgramEnd{SCRIPT_ENDED_EXIT, "input script ended"};
        }
        machine_->keyboard.type(typing.front());
        typing.pop_front();
    }
    void tone_change(Micros at, int hz) override { tones.push_back({at, hz}); }

    // Queues the keystrokes for the characters of a code page 437 text.
    void type_text(std::string_view cp437) {
        for (const char character : cp437) {
            typing.push_back(keystroke_for_character(static_cast<std::uint8_t>(character)));
        }
    }

    // Typed one at a time while the game waits for a key.
    std::deque<Keystroke> typing;
    // Already arrived from the outside; they enter the buffer at the next pump.
    std::deque<Keystroke> arrived;
    std::vector<Tone> tones;
    Micros clock = 0;
    Micros time_of_day_at_start = NOON;
    bool display = true;
    bool screen_opens = true;   // whether a screen can be shown on the display
    bool screen_shown = false;  // between the graphics mode's start and its end
    // Called where the game is about to block on a file.
    std::function<void()> on_show_screen_now;
    // Called while the game waits on a named pipe.
    std::function<void()> on_serve_while_blocked;
    int idles = 0;
    int input_waits = 0;
    int close_window_at = 0;          // 0: never
    Micros close_window_at_time = 0;  // 0: never

private:
    Machine* machine_ = nullptr;
};

}  // namespace keluma::test
