/*
 * Turns the text of an input script into a list of keystrokes and shots, each stamped with the
 * virtual time at which it is due. The text is cut into lines, and a line into a command and the
 * rest, which is read as that command needs. Time is one running total, the script's `end`: a wait
 * adds to it and an event copies it, so due times never go backwards. A problem is thrown as
 * BadLine from wherever it is found; the outer loop, which knows the script's name and the line
 * number, turns it into the ProgramEnd.
 */
#include "platform/headless/input_script.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>

#include "platform/cp437.hpp"
#include "platform/program_end.hpp"

namespace keluma {

namespace {

constexpr std::int64_t MAX_WAIT_MS = 2147483647;

// The problem with one line; the parser adds the script's name and the line.
struct BadLine {
    std::string problem;
};

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The words are views into `text`, so they last no longer than the script's text does. A run of
// blanks separates like a single one: "  Up  Down " gives "Up" and "Down".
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
        // Blanks at the end of the text lead here with nothing collected; without the test they
        // would add an empty word.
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
    // A byte of the form 10xxxxxx continues a character, any other byte starts one. `pos` goes one
    // past the last byte so that the last character is closed too: "aé" is 61 C3 A9, cut at 1 and
    // at 3. Empty text gives no characters.
    for (std::size_t pos = 1; pos <= utf8.size(); ++pos) {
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
    // No key is not yet an error: key_named goes on to report an unknown key, while `type` reports
    // malformed UTF-8.
    if (code_points.size() != 1) {
        return std::nullopt;
    }
    // A U+FFFD that the text does not itself spell comes from bytes that did not decode. One that
    // is really written in the script passes here and goes on to the code page lookup.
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

Keystroke key_named(std::string_view name) {
    for (const NamedKey& named : NAMED_KEYS) {
        if (named.name == name) {
            return named.key;
        }
    }
    // A blank separates words, so the space bar can't be given as a character after `key` and
    // needs a name.
    if (name == "Space") {
        return keystroke_for_character(' ');
    }
    // Names are compared first and with their case. "up" is thus not a name, and with two
    // characters it is not a character either, so it ends as an unknown key.
    if (const std::optional<Keystroke> key = character_key(name)) {
        return *key;
    }
    throw BadLine{"unknown key " + quoted(name) +
                  " (Up Down Left Right Esc Enter Backspace Space, or one character)"};
}

Micros wait_length(const std::vector<std::string_view>& arguments) {
    if (arguments.size() != 1) {
        throw BadLine{"wait takes one number of milliseconds"};
    }
    const std::string_view number = arguments[0];
    std::int64_t ms = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), ms);
    // from_chars stops at the first character that does not fit, so the end is compared as well:
    // "10ms" would otherwise pass as 10. "-5" parses and falls to the range test; a number too
    // large for 64 bits comes back as an error.
    if (error != std::errc{} || end != number.data() + number.size() || ms < 0 ||
        ms > MAX_WAIT_MS) {
        throw BadLine{"bad number " + quoted(number) + " (whole milliseconds, 0 to " +
                      std::to_string(MAX_WAIT_MS) + ")"};
    }
    return ms * MICROS_PER_MS;
}

// The name becomes part of a path in the capture directory, so separators are refused, and a
// leading dot too, which rules out "..". The ranges are spelled out to be independent of the
// locale.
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

// Adds the events of one line at the script's time `now`, which a wait moves on.
void parse_line(std::string_view line, Micros& now, std::vector<ScriptEvent>& events) {
    std::size_t start = 0;
    while (start < line.size() && is_blank(line[start])) {
        ++start;
    }
    // '#' starts a comment as the first character after the indent and nowhere else: "key #" types
    // that character.
    if (start == line.size() || line[start] == '#') {
        return;
    }
    std::size_t stop = start;
    while (stop < line.size() && !is_blank(line[stop])) {
        ++stop;
    }
    const std::string_view command = line.substr(start, stop - start);
    // Just one blank is taken off after the command, because the others belong to the text of
    // `type`: with two blanks before "hi" it types a space, h and i.
    const std::string_view rest = stop < line.size() ? line.substr(stop + 1) : std::string_view{};

    if (command == "wait") {
        now += wait_length(words_of(rest));
    } else if (command == "key") {
        const std::vector<std::string_view> names = words_of(rest);
        if (names.empty()) {
            throw BadLine{"key takes one or more key names"};
        }
        // The keys of one line share one due time; their place in `events` keeps them in typing
        // order.
        for (const std::string_view name : names) {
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
    } else {
        throw BadLine{"unknown command " + quoted(command) + " (wait, key, type, shot)"};
    }
}

}  // namespace

InputScript parse_input_script(std::string_view text, std::string_view script_name) {
    InputScript script;
    int line_number = 0;
    while (!text.empty()) {
        ++line_number;
        const std::size_t newline = text.find('\n');
        // Without a newline `newline` is npos, and substr then takes all that is left, so the last
        // line needs no newline.
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        // Lines may end in CR LF; a CR left in place would become part of the last word or be
        // typed by `type`.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        try {
            parse_line(line, script.end, script.events);
        } catch (const BadLine& bad) {
            throw ProgramEnd{
                BAD_SETTING_EXIT,
                std::string(script_name) + ":" + std::to_string(line_number) + ": " + bad.problem};
        }
    }
    return script;
}

}  // namespace keluma
