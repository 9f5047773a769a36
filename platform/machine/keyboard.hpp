#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/backend.hpp"
#include "platform/machine/time.hpp"

namespace keluma {

class Speaker;

// One keystroke as the PC's keyboard handler stores it: the character code
// (0 for an extended key) and the scan code.
struct Keystroke {
    std::uint8_t ascii = 0;
    std::uint8_t scan = 0;
    bool operator==(const Keystroke&) const = default;
};

namespace keys {
constexpr Keystroke UP{0, 72};
constexpr Keystroke DOWN{0, 80};
constexpr Keystroke LEFT{0, 75};
constexpr Keystroke RIGHT{0, 77};
constexpr Keystroke ESCAPE{27, 1};
constexpr Keystroke ENTER{13, 28};
constexpr Keystroke BACKSPACE{8, 14};
}  // namespace keys

// A keystroke for a code page 437 character, with the scan code of the key
// that types it on a PC keyboard (0 where no single key does).
Keystroke keystroke_for_character(std::uint8_t cp437);

// The type-ahead buffer and the READKEY/KEYPRESSED semantics of the PC.
class Keyboard {
public:
    static constexpr std::size_t CAPACITY = 15;

    Keyboard(Backend& backend, Speaker& speaker) : backend_(backend), speaker_(speaker) {}
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // A key was typed: stored, or dropped with a short beep when the buffer
    // is full.
    void type(Keystroke key);

    bool KEYPRESSED();
    std::uint8_t READKEY();
    // The next keystroke, whole, as the operating system's line input takes
    // it from the buffer: a scan code that READKEY still holds back is
    // neither returned nor removed. Waits for a key.
    Keystroke read_keystroke();
    // Blocks until a key is waiting, without reading it.
    void wait_for_key();
    // Empties the type-ahead buffer; a scan code still pending from an
    // extended key survives.
    void flush();

    std::size_t buffered() const { return buffer_.size(); }

private:
    bool key_waiting() const { return pending_scan_.has_value() || !buffer_.empty(); }

    Backend& backend_;
    Speaker& speaker_;
    std::deque<Keystroke> buffer_;
    std::optional<std::uint8_t> pending_scan_;
    // Whether the last poll opened a pair of polls, and when it ended.
    bool pair_open_ = false;
    Micros polled_at_ = 0;
};

// Key repeat while a key is held: the first repeat after 500 ms, then ten
// a second. Backends feed presses and releases and ask for due repeats.
class Typematic {
public:
    static constexpr Micros FIRST_REPEAT = 500 * MICROS_PER_MS;
    static constexpr Micros REPEAT_INTERVAL = 100 * MICROS_PER_MS;

    void press(Keystroke key, Micros at);
    void release();
    // Number of repeats due by `now`; each call counts a repeat only once.
    int repeats_due(Micros now);
    std::optional<Keystroke> held() const { return held_; }
    // Time of the next repeat, if a key is held.
    std::optional<Micros> next_repeat() const;

private:
    std::optional<Keystroke> held_;
    Micros next_ = 0;
};

// Whether text can type the character: the code page 437 has it, and not as
// a control code (as an arrow typed as a symbol would be, reading as Escape).
bool typable(char32_t code_point);

// The keystrokes for text that the keyboard layout typed (UTF-8): each
// character as its code page 437 code; those that are not typable are
// dropped.
std::vector<Keystroke> keystrokes_for_text(std::string_view utf8);

}  // namespace keluma
