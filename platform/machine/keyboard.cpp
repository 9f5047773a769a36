#include "platform/machine/keyboard.hpp"

#include <array>

#include "platform/machine/cp437.hpp"
#include "platform/machine/speaker.hpp"

namespace keluma {

namespace {

// Scan codes of the US PC keyboard (set 1) for the ASCII characters its keys
// type, with or without Shift; 0 where no single key types the character.
constexpr std::array<std::uint8_t, 128> ascii_scan_codes() {
    std::array<std::uint8_t, 128> scan{};
    const auto row = [&scan](const char* characters, std::uint8_t first) {
        for (std::uint8_t code = first; *characters != '\0'; ++characters, ++code) {
            scan[static_cast<std::uint8_t>(*characters)] = code;
        }
    };
    row("1234567890-=", 0x02);
    row("!@#$%^&*()_+", 0x02);
    row("qwertyuiop[]", 0x10);
    row("QWERTYUIOP{}", 0x10);
    row("asdfghjkl;'`", 0x1E);
    row("ASDFGHJKL:\"~", 0x1E);
    row("zxcvbnm,./", 0x2C);
    row("ZXCVBNM<>?", 0x2C);
    scan['\\'] = 0x2B;
    scan['|'] = 0x2B;
    scan[' '] = 0x39;
    scan[27] = keys::ESCAPE.scan;
    scan[13] = keys::ENTER.scan;
    scan[8] = keys::BACKSPACE.scan;
    scan[9] = 0x0F;
    return scan;
}

constexpr std::array<std::uint8_t, 128> SCAN_CODES = ascii_scan_codes();

}  // namespace

Keystroke keystroke_for_character(std::uint8_t cp437) {
    return {cp437, cp437 < SCAN_CODES.size() ? SCAN_CODES[cp437] : std::uint8_t{0}};
}

void Keyboard::type(Keystroke key) {
    if (buffer_.size() >= CAPACITY) {
        speaker_.beep();
        return;
    }
    buffer_.push_back(key);
}

// A poll that finds nothing lets a moment pass, and what was typed meanwhile
// counts. Polls come in pairs: the second, when no time has passed since the
// first, is the same moment and does not wait. So the play loop's two tests
// for a key in a pass take one slice, and a key typed in it is read by the
// pass's first test, as on the PC, where the two were microseconds apart.
bool Keyboard::KEYPRESSED() {
    const bool second_of_pair = pair_open_ && backend_.now() == polled_at_;
    pair_open_ = !second_of_pair;
    if (!key_waiting() && !second_of_pair) {
        backend_.idle();
    }
    polled_at_ = backend_.now();
    return key_waiting();
}
std::uint8_t Keyboard::READKEY() {
    if (pending_scan_) {
        const std::uint8_t scan = *pending_scan_;
        pending_scan_.reset();
        return scan;
    }
    wait_for_key();
    const Keystroke key = buffer_.front();
    buffer_.pop_front();
    if (key.ascii == 0) {
        pending_scan_ = key.scan;
    }
    return key.ascii;
}

Keystroke Keyboard::read_keystroke() {
    while (buffer_.empty()) {
        backend_.wait_for_input();
    }
    const Keystroke key = buffer_.front();
    buffer_.pop_front();
    return key;
}

void Keyboard::wait_for_key() {
    while (!key_waiting()) {
        backend_.wait_for_input();
    }
}

void Keyboard::flush() {
    backend_.pump();
    buffer_.clear();
}

void Typematic::press(Keystroke key, Micros at) {
    held_ = key;
    next_ = at + FIRST_REPEAT;
}

void Typematic::release() { held_.reset(); }

int Typematic::repeats_due(Micros now) {
    if (!held_ || now < next_) {
        return 0;
    }
    const Micros due = (now - next_) / REPEAT_INTERVAL + 1;
    next_ += due * REPEAT_INTERVAL;
    return static_cast<int>(due);
}

std::optional<Micros> Typematic::next_repeat() const {
    if (!held_) {
        return std::nullopt;
    }
    return next_;
}

bool typable(char32_t code_point) {
    const std::uint8_t character = unicode_to_cp437(code_point);
    return character >= 32 && character != 127;
}

std::vector<Keystroke> keystrokes_for_text(std::string_view utf8) {
    std::vector<Keystroke> strokes;
    for (const char32_t code_point : decode_utf8(utf8)) {
        if (typable(code_point)) {
            strokes.push_back(keystroke_for_character(unicode_to_cp437(code_point)));
        }
    }
    return strokes;
}

}  // namespace keluma
