/*
 * Turns the text of an input script into timed events, and names keystrokes so that a script can
 * hold them. parse_input_script cuts the text into lines and gives them to parse_line, which picks
 * the command and leaves its arguments to a helper. Waits move script.end on, and events take it
 * as their due time, so the order of lines is the order of time. A helper that meets a bad
 * argument throws BadLine, and parse_input_script turns it into the ProgramEnd that carries script
 * name and line number. script_key_name goes the other way and must agree with key_named.
 */
#include "platform/host/input_script.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>

#include "platform/host/visible_text.hpp"
#include "platform/machine/cp437.hpp"
#include "platform/machine/program_end.hpp"

namespace keluma {

namespace {

constexpr std::int64_t MAX_WAIT_MS = 2147483647;
constexpr std::string_view KEY_CHOICES =
    "Up Down Left Right Esc Enter Backspace Space, one character, or CODE:SCAN";

// The problem with one line; the parser adds the script's name and the line.
struct BadLine {
    std::string problem;
};

std::string quoted(std::string_view text) { return "'" + visible(text) + "'"; }

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The words are views into `text`, so what outlives the script's text has to be copied, as
// shot_named does.
std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && is_blank(text[pos])) {
            ++pos;
        }
        const std::size_t start = pos;
        while (pos < text.size() && !is_blank(text[pos])) {
            ++pos;
        }
        if (pos > start) {
            words.push_back(text.substr(start, pos - start));
        }
    }
    return words;
}

// Splits UTF-8 text into the byte sequences of its characters.
std::vector<std::string_view> characters_of(std::string_view utf8) {
    std::vector<std::string_view> characters;
    std::size_t start = 0;
    for (std::size_t pos = 1; pos <= utf8.size(); ++pos) {
        // A byte of the form 10xxxxxx continues a character; any other starts a new one. For the
        // bytes 61 C3 A9 the cuts fall before C3 and at the end, giving the letter a and one
        // character of two bytes.
        if (pos == utf8.size() || (static_cast<unsigned char>(utf8[pos]) & 0xC0) != 0x80) {
            characters.push_back(utf8.substr(start, pos - start));
            start = pos;
        }
    }
    return characters;
}

// The keystroke that types one UTF-8 character, if it is one character.
std::optional<Keystroke> character_key(std::string_view character) {
    const std::u32string code_points = decode_utf8(character);
    // Nothing, not an error: key_named then reports an unknown key, while `type` takes a piece of
    // several code points as malformed UTF-8.
    if (code_points.size() != 1) {
        return std::nullopt;
    }
    // The decoder's replacement character stands for bad bytes unless the script really spells
    // U+FFFD itself.
    if (code_points[0] == U'\uFFFD' && character != "\uFFFD") {
        throw BadLine{"malformed UTF-8"};
    }
    const std::uint8_t code = unicode_to_cp437(code_points[0]);
    if (code == 0) {
        throw BadLine{"no code page 437 code for " + quoted(character)};
    }
    return keystroke_for_character(code);
}

struct NamedKey {
    std::string_view name;
    Keystroke key;
};

constexpr std::array<NamedKey, 7> NAMED_KEYS = {{
    {"Up", keys::UP},
    {"Down", keys::DOWN},
    {"Left", keys::LEFT},
    {"Right", keys::RIGHT},
    {"Esc", keys::ESCAPE},
    {"Enter", keys::ENTER},
    {"Backspace", keys::BACKSPACE},
}};

// Blanks part the words of a `key` line, so the space bar needs a name there; `type` reaches it as
// a plain character.
constexpr Keystroke SPACE{' ', 0x39};

// A number 0..255 written in decimal, the whole of `text`.
std::optional<std::uint8_t> byte_number(std::string_view text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so the end is checked too: 255
    // passes, while 256, 12x and -1 do not.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value > 255) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

// CODE:SCAN, the character code and the scan code of any keystroke.
std::optional<Keystroke> coded_key(std::string_view name) {
    const std::size_t colon = name.find(':');
    // A lone colon is the character itself and is left to character_key. Any longer name with a
    // colon must be a full code, so a:b is an error here and not tried as a character.
    if (colon == std::string_view::npos || name.size() == 1) {
        return std::nullopt;
    }
    const std::optional<std::uint8_t> ascii = byte_number(name.substr(0, colon));
    const std::optional<std::uint8_t> scan = byte_number(name.substr(colon + 1));
    if (!ascii || !scan) {
        throw BadLine{"bad key " + quoted(name) + " (CODE:SCAN, each 0 to 255)"};
    }
    return Keystroke{*ascii, *scan};
}

// The fixed names are tried first, then CODE:SCAN, then a single character. Case counts: Up is the
// arrow key, while UP matches nothing and is refused.
Keystroke key_named(std::string_view name) {
    for (const NamedKey& named : NAMED_KEYS) {
        if (named.name == name) {
            return named.key;
        }
    }
    if (name == "Space") {
        return SPACE;
    }
    if (const std::optional<Keystroke> key = coded_key(name)) {
        return *key;
    }
    if (const std::optional<Keystroke> key = character_key(name)) {
        return *key;
    }
    throw BadLine{"unknown key " + quoted(name) + " (" + std::string(KEY_CHOICES) + ")"};
}

// from_chars takes a leading minus sign for signed types; asking for digits as well keeps -5 out.
// Empty text is no number.
bool all_digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// MS or MS.FRACTION, down to the microsecond.
Micros wait_length(const std::vector<std::string_view>& arguments) {
    if (arguments.size() != 1) {
        throw BadLine{"wait takes one number of milliseconds"};
    }
    const std::string_view number = arguments[0];
    const std::size_t point = number.find('.');
    const std::string_view whole = number.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : number.substr(point + 1);
    std::int64_t ms = 0;
    const auto [end, error] = std::from_chars(whole.data(), whole.data() + whole.size(), ms);
    const bool fraction_ok =
        point == std::string_view::npos || (all_digits(fraction) && fraction.size() <= 3);
    // 1. and .5 are refused, since a point needs digits on both sides; 007 passes as 7.
    if (!all_digits(whole) || error != std::errc{} || end != whole.data() + whole.size() ||
        ms > MAX_WAIT_MS || !fraction_ok) {
        throw BadLine{"bad number " + quoted(number) + " (milliseconds, 0 to " +
                      std::to_string(MAX_WAIT_MS) + ", at most three decimals)"};
    }
    // The fraction is padded to three digits: 1.5 gives 5, 50, 500, so the wait is 1 * 1000 + 500
    // = 1500 microseconds.
    Micros micros = 0;
    for (std::size_t digit = 0; digit < 3; ++digit) {
        micros = micros * 10 + (digit < fraction.size() ? fraction[digit] - '0' : 0);
    }
    return ms * MICROS_PER_MS + micros;
}

// HH:MM:SS.hh, a time of day to the hundredth.
Micros time_of_day(const std::vector<std::string_view>& arguments) {
    const auto bad = [&arguments] {
        return BadLine{"start takes a time of day HH:MM:SS.hh" +
                       (arguments.size() == 1 ? ", not " + quoted(arguments[0]) : "")};
    };
    // The length is settled first, since the fixed offsets below read up to position 10.
    if (arguments.size() != 1 || arguments[0].size() != 11) {
        throw bad();
    }
    const std::string_view text = arguments[0];
    int parts[4] = {};
    constexpr int LIMITS[4] = {24, 60, 60, 100};
    for (std::size_t part = 0; part < 4; ++part) {
        // The parts start at 0, 3, 6 and 9; 24:00:00.00 fails on the limit of 24.
        const std::string_view digits = text.substr(part * 3, 2);
        const char separator = part < 3 ? text[part * 3 + 2] : '\0';
        if (!all_digits(digits) || (part < 3 && separator != (part < 2 ? ':' : '.'))) {
            throw bad();
        }
        parts[part] = (digits[0] - '0') * 10 + (digits[1] - '0');
        if (parts[part] >= LIMITS[part]) {
            throw bad();
        }
    }
    // 01:02:03.45 becomes (1 * 60 + 2) * 60 + 3 = 3723 seconds and 45 hundredths. The LL keeps the
    // product in 64 bits, as a day's microseconds do not fit in 32.
    return ((parts[0] * 60LL + parts[1]) * 60 + parts[2]) * MICROS_PER_SECOND +
           parts[3] * (MICROS_PER_SECOND / 100);
}

// The name becomes part of a file's path: without slashes and a leading dot it can neither name
// another folder nor be .. or a hidden file.
bool is_plain_file_name(std::string_view name) {
    if (name.empty() || name.front() == '.') {
        return false;
    }
    for (const char c : name) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '-' && c != '_' && c != '.') {
            return false;
        }
    }
    return true;
}

Shot shot_named(const std::vector<std::string_view>& arguments) {
    if (arguments.size() != 1) {
        throw BadLine{"shot takes one name"};
    }
    if (!is_plain_file_name(arguments[0])) {
        throw BadLine{"bad shot name " + quoted(arguments[0]) +
                      " (letters, digits, '-', '_' and '.', not starting with '.')"};
    }
    return Shot{std::string(arguments[0])};
}

// "recording N KELUMA VERSION": a format this reader knows, and the game's
// version that recorded it.
void read_header(const std::vector<std::string_view>& arguments, InputScript& script) {
    const std::string example =
        "recording " + std::to_string(RECORDING_FORMAT) + " KELUMA " + std::string(KELUMA_VERSION);
    if (arguments.size() != 3 || arguments[1] != "KELUMA") {
        throw BadLine{"recording takes its format and the game's version, as in '" + example + "'"};
    }
    int format = 0;
    const std::string_view number = arguments[0];
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), format);
    if (!all_digits(number) || error != std::errc{} || end != number.data() + number.size() ||
        format < 1) {
        throw BadLine{"bad recording format " + quoted(number) + " (a whole number from 1)"};
    }
    // Checked before the version's characters, so that a newer recording is told as such whatever
    // its version looks like; visible covers the bytes not yet checked.
    if (format > RECORDING_FORMAT) {
        throw BadLine{"a recording of format " + std::to_string(format) + " by KELUMA " +
                      visible(arguments[2]) + ", newer than KELUMA " + KELUMA_VERSION +
                      " reads (formats 1 to " + std::to_string(RECORDING_FORMAT) + ")"};
    }
    const std::string_view version = arguments[2];
    if (!std::all_of(version.begin(), version.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                   c == '.' || c == '-' || c == '+' || c == '~';
        })) {
        throw BadLine{"bad version " + quoted(version) +
                      " (letters, digits, '.', '-', '+' and '~')"};
    }
    script.format = format;
    script.recorded_by = std::string(version);
}

// How far the script's commands have got: the header and the start time
// come before all others.
struct LinesSeen {
    int commands = 0;
    bool header = false;
};

// Adds what one line says to the script, whose time `end` a wait moves on.
void parse_line(std::string_view line, LinesSeen& seen, InputScript& script) {
    std::size_t start = 0;
    while (start < line.size() && is_blank(line[start])) {
        ++start;
    }
    if (start == line.size() || line[start] == '#') {
        return;
    }
    std::size_t stop = start;
    while (stop < line.size() && !is_blank(line[stop])) {
        ++stop;
    }
    const std::string_view command = line.substr(start, stop - start);
    // Just one blank is dropped after the command, as `type` keeps the rest exactly: with two
    // blanks after it, the typed text begins with a space.
    const std::string_view rest = stop < line.size() ? line.substr(stop + 1) : std::string_view{};
    // Blank lines and comments have returned above and do not count, so they may come before the
    // header.
    const int before = seen.commands++;
    Micros& now = script.end;
    std::vector<ScriptEvent>& events = script.events;

    if (command == "recording") {
        if (before > 0) {
            throw BadLine{"recording comes before every other command"};
        }
        read_header(words_of(rest), script);
        seen.header = true;
    } else if (command == "start") {
        if (before > (seen.header ? 1 : 0)) {
            throw BadLine{"start comes before every other command but recording"};
        }
        script.start_time_of_day = time_of_day(words_of(rest));
    } else if (command == "wait") {
        now += wait_length(words_of(rest));
    } else if (command == "key") {
        const std::vector<std::string_view> names = words_of(rest);
        if (names.empty()) {
            throw BadLine{"key takes one or more key names"};
        }
        for (const std::string_view name : names) {
            // Keys of one line share a due time and keep their order. After `key Up` and `wait
            // 10`, a `key Down` is due at 10000 microseconds.
            events.push_back({now, key_named(name)});
        }
    } else if (command == "type") {
        if (rest.empty()) {
            throw BadLine{"type takes a text"};
        }
        for (const std::string_view character : characters_of(rest)) {
            const std::optional<Keystroke> key = character_key(character);
            if (!key) {
                throw BadLine{"malformed UTF-8"};
            }
            events.push_back({now, *key});
        }
    } else if (command == "shot") {
        events.push_back({now, shot_named(words_of(rest))});
    } else if (command == "close") {
        if (!rest.empty()) {
            throw BadLine{"close takes nothing"};
        }
        events.push_back({now, WindowClose{}});
    } else {
        throw BadLine{"unknown command " + quoted(command) +
                      " (recording, start, wait, key, type, shot, close)"};
    }
}

}  // namespace

// Tries the fixed names first, as key_named does, so Enter comes out by name and not as its
// numbers. A keystroke with no readable name of its own falls through to CODE:SCAN, which can
// spell any pair of bytes.
std::string script_key_name(Keystroke key) {
    for (const NamedKey& named : NAMED_KEYS) {
        if (named.key == key) {
            return std::string(named.name);
        }
    }
    if (key == SPACE) {
        return "Space";
    }
    // A character of its own where it shows and reads back as this very
    // keystroke: not a control character, nor DEL, nor the non-breaking
    // space (255), which no reader would see.
    constexpr std::uint8_t NO_BREAK_SPACE = 255;
    if (key.ascii > ' ' && key.ascii != 127 && key.ascii != NO_BREAK_SPACE &&
        keystroke_for_character(key.ascii) == key) {
        const std::string character = cp437_to_utf8(std::string(1, static_cast<char>(key.ascii)));
        // Going through UTF-8 and back has to end at the same code, or the character would read as
        // another keystroke.
        if (unicode_to_cp437(decode_utf8(character).front()) == key.ascii) {
            return character;
        }
    }
    return std::to_string(key.ascii) + ":" + std::to_string(key.scan);
}

InputScript parse_input_script(std::string_view text, std::string_view script_name) {
    InputScript script;
    int line_number = 0;
    LinesSeen seen;
    while (!text.empty()) {
        ++line_number;
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        // A carriage return from CRLF line ends would otherwise become part of a typed text or of
        // the last word.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        try {
            parse_line(line, seen, script);
        } catch (const BadLine& bad) {
            throw ProgramEnd{
                BAD_SETTING_EXIT,
                std::string(script_name) + ":" + std::to_string(line_number) + ": " + bad.problem};
        }
    }
    return script;
}

}  // namespace keluma
