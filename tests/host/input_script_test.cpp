/*
 * Feeds script texts to parse_input_script and checks what comes out: events with their times in
 * microseconds, the end time, the start time of day and the recording header. Valid scripts are
 * compared with event lists built by key_at and character_at, and script_key_name is checked as
 * the reverse of the key command. Bad lines come from tables of BadLineCase; each must end the
 * program with exit code 64 and a diagnostic of script name, line number and problem. The last
 * test goes through make_headless_backend instead, to show that it parses the script to its end
 * first.
 */
#include "platform/host/input_script.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless_backend.hpp"
#include "platform/machine/program_end.hpp"
#include "tests/support/test_support.hpp"

namespace keluma {
namespace {

// Takes whole milliseconds and scales them to the microseconds events are kept in; tests that need
// fractions write their events out directly.
ScriptEvent key_at(Micros ms, Keystroke key) { return {ms * MICROS_PER_MS, key}; }
// Takes a code page 437 code, not UTF-8: ä is 0x84 here but the bytes C3 A4 in a script. The scan
// code comes from keystroke_for_character, so events compare equal only if the parser sets it too.
ScriptEvent character_at(Micros ms, std::uint8_t cp437) {
    return key_at(ms, keystroke_for_character(cp437));
}

// The text mixes what the parser has to tolerate: indented lines and comments, blank lines, CR LF
// line ends and a last line with no newline.
TEST(InputScript, ReadsEveryCommandAtTheScriptsOwnTime) {
    const InputScript script = parse_input_script(
        "# the title screen\n"
        "wait 1500\n"
        "key Up a Enter\n"
        "   type H\xC3\xA4 \xC3\xB6 \r\n"
        "\n"
        "shot title-1.png\r\n"
        "\t# indented comment\n"
        "wait 250\n"
        "key Space Esc Down Left Right Backspace \xC3\x9F\n"
        "wait 10\n"
        "close",
        "script");
    // Only wait moves the time, so the commands between two waits share one moment: 1500, then
    // 1500 + 250 = 1750, then 1750 + 10 = 1760 ms. The type line gives five characters, H, ä,
    // space, ö, space: the space before the carriage return is typed, the carriage return is not.
    const std::vector<ScriptEvent> expected = {
        key_at(1500, keys::UP),
        character_at(1500, 'a'),
        key_at(1500, keys::ENTER),
        character_at(1500, 'H'),
        character_at(1500, 0x84),  // ä
        character_at(1500, ' '),
        character_at(1500, 0x94),  // ö
        character_at(1500, ' '),
        {1500 * MICROS_PER_MS, Shot{"title-1.png"}},
        character_at(1750, ' '),
        key_at(1750, keys::ESCAPE),
        key_at(1750, keys::DOWN),
        key_at(1750, keys::LEFT),
        key_at(1750, keys::RIGHT),
        key_at(1750, keys::BACKSPACE),
        character_at(1750, 0xE1),  // ß
        {1760 * MICROS_PER_MS, WindowClose{}},
    };
    EXPECT_EQ(script.events, expected);
    // No wait follows the close, so the script ends at the moment of its last event.
    EXPECT_EQ(script.end, 1760 * MICROS_PER_MS);
}

TEST(InputScript, TypedCharactersCarryTheirScanCodes) {
    const InputScript script = parse_input_script("type a1 \nkey Space", "script");
    // The space at the end of the type line counts as a character: a, 1 and that space, then the
    // Space key, which gives the very same keystroke.
    ASSERT_EQ(script.events.size(), 4U);
    EXPECT_EQ(std::get<Keystroke>(script.events[0].action), (Keystroke{'a', 0x1E}));
    EXPECT_EQ(std::get<Keystroke>(script.events[1].action), (Keystroke{'1', 0x02}));
    EXPECT_EQ(std::get<Keystroke>(script.events[2].action), (Keystroke{' ', 0x39}));
    EXPECT_EQ(std::get<Keystroke>(script.events[3].action), (Keystroke{' ', 0x39}));
}

TEST(InputScript, StartsAtItsTimeOfDayAndWaitsToTheMicrosecond) {
    const InputScript script = parse_input_script(
        "# recorded\n\nstart 23:59:58.07\nwait 0.5\nkey 0:71\nwait 2.25\nkey 132:0 : 5\nwait "
        "1.001\n",
        "script");
    // The digits after the point are hundredths of a second, so .07 is 70 ms; the rest is 86398
    // whole seconds since midnight.
    EXPECT_EQ(script.start_time_of_day,
              ((23 * 60 + 59) * 60 + 58) * MICROS_PER_SECOND + 70 * MICROS_PER_MS);
    // Fractions add up without rounding: 0.5 ms is 500, and 2.25 ms more makes 2750. In "132:0 :
    // 5" the lone colon is the character itself, not a CODE:SCAN pair with both sides empty.
    const std::vector<ScriptEvent> expected = {
        {500, Keystroke{0, 71}},
        {2750, Keystroke{132, 0}},
        {2750, keystroke_for_character(':')},
        {2750, keystroke_for_character('5')},
    };
    EXPECT_EQ(script.events, expected);
    // A wait after the last key still counts: 2750 + 1001 = 3751.
    EXPECT_EQ(script.end, 3751);
    EXPECT_FALSE(parse_input_script("wait 5\n", "script").start_time_of_day);
}

// Every keystroke there is, by the name a recording gives it, reads back
// as itself; the names of the keys that have one are those names.
TEST(InputScript, EveryKeystrokeHasANameThatReadsBackAsIt) {
    // Goes through all 65536 pairs of code and scan code, including those no keyboard sends, since
    // a recording must be able to name whatever it is given. The asserts stop at the first pair
    // that fails.
    for (unsigned ascii = 0; ascii < 256; ++ascii) {
        for (unsigned scan = 0; scan < 256; ++scan) {
            const Keystroke key{static_cast<std::uint8_t>(ascii), static_cast<std::uint8_t>(scan)};
            const std::string name = script_key_name(key);
            const InputScript script = parse_input_script("key " + name + "\n", "script");
            ASSERT_EQ(script.events.size(), 1U) << name;
            ASSERT_EQ(std::get<Keystroke>(script.events[0].action), key) << name;
        }
    }
    // A character names a keystroke only if its scan code is the one keystroke_for_character
    // gives. 'a' with scan code 0 is therefore written "97:0"; as plain "a" it would read back
    // with 0x1E. "#" can stand for itself because it starts a comment only at the beginning of a
    // line, not after key.
    const std::pair<Keystroke, const char*> names[] = {
        {keys::UP, "Up"},
        {keys::ESCAPE, "Esc"},
        {keystroke_for_character(' '), "Space"},
        {keystroke_for_character('a'), "a"},
        {keystroke_for_character('#'), "#"},
        {keystroke_for_character(0x84), "\xC3\xA4"},  // ä
        {Keystroke{'a', 0}, "97:0"},
        {keystroke_for_character(9), "9:15"},
        {keystroke_for_character(255), "255:0"},  // the non-breaking space, unseen as itself
    };
    for (const auto& [key, name] : names) {
        EXPECT_EQ(script_key_name(key), name);
    }
}

TEST(InputScript, AnEmptyScriptHasNothingToDo) {
    // Blank lines, lines of spaces and comments add neither an event nor time.
    for (const char* text : {"", "\n\n", "# nothing\n   \n"}) {
        const InputScript script = parse_input_script(text, "script");
        EXPECT_TRUE(script.events.empty()) << text;
        EXPECT_EQ(script.end, 0) << text;
    }
}

// A faulty line and the message it must bring, without the script name and line number that the
// tests put in front.
struct BadLineCase {
    std::string line;
    std::string problem;
};

// These lines are tried after a valid wait, which is why a well-formed start or recording is an
// error here: it comes too late. Commands and key names are case-sensitive, and 2147483648 is the
// first whole number past the limit of a wait. The entry with a NUL gives its length of 9, as a
// string built from the bare literal would end before that byte.
const BadLineCase BAD_LINES[] = {
    {"jump 5", "unknown command 'jump' (recording, start, wait, key, type, shot, close)"},
    {"Wait 5", "unknown command 'Wait' (recording, start, wait, key, type, shot, close)"},
    {"wait", "wait takes one number of milliseconds"},
    {"wait 1 2", "wait takes one number of milliseconds"},
    {"wait -5", "bad number '-5' (milliseconds, 0 to 2147483647, at most three decimals)"},
    {"wait 1.5555", "bad number '1.5555' (milliseconds, 0 to 2147483647, at most three decimals)"},
    {"wait 1.", "bad number '1.' (milliseconds, 0 to 2147483647, at most three decimals)"},
    {"wait .5", "bad number '.5' (milliseconds, 0 to 2147483647, at most three decimals)"},
    {"wait 1.-5", "bad number '1.-5' (milliseconds, 0 to 2147483647, at most three decimals)"},
    {"wait 12ms", "bad number '12ms' (milliseconds, 0 to 2147483647, at most three decimals)"},
    {"wait 2147483648",
     "bad number '2147483648' (milliseconds, 0 to 2147483647, at most three decimals)"},
    {"wait 99999999999999999999",
     "bad number '99999999999999999999' (milliseconds, 0 to 2147483647, at most three "
     "decimals)"},
    {"start 12:00:00.00", "start comes before every other command but recording"},
    {"recording 2 KELUMA 1.0.0", "recording comes before every other command"},
    {"key 256:0", "bad key '256:0' (CODE:SCAN, each 0 to 255)"},
    {"key 0:", "bad key '0:' (CODE:SCAN, each 0 to 255)"},
    {"key :72", "bad key ':72' (CODE:SCAN, each 0 to 255)"},
    {"key 0:x", "bad key '0:x' (CODE:SCAN, each 0 to 255)"},
    {"key", "key takes one or more key names"},
    {"key   ", "key takes one or more key names"},
    {"key Up Home",
     "unknown key 'Home' (Up Down Left Right Esc Enter Backspace Space, one character, or "
     "CODE:SCAN)"},
    {"key up",
     "unknown key 'up' (Up Down Left Right Esc Enter Backspace Space, one character, or "
     "CODE:SCAN)"},
    {"key ab",
     "unknown key 'ab' (Up Down Left Right Esc Enter Backspace Space, one character, or "
     "CODE:SCAN)"},
    {"key \xE2\x82\xAC", "no code page 437 code for '\xE2\x82\xAC'"},
    {"key \xC3", "malformed UTF-8"},
    {"type", "type takes a text"},
    {"type ", "type takes a text"},
    {"type 5 \xE2\x82\xAC", "no code page 437 code for '\xE2\x82\xAC'"},
    {"type ab\xFF", "malformed UTF-8"},
    {"shot", "shot takes one name"},
    {"shot a b", "shot takes one name"},
    {"close now", "close takes nothing"},
    {"shot ../x",
     "bad shot name '../x' (letters, digits, '-', '_' and '.', not starting with '.')"},
    {"shot .hidden",
     "bad shot name '.hidden' (letters, digits, '-', '_' and '.', not starting "
     "with '.')"},
    {"shot a/b", "bad shot name 'a/b' (letters, digits, '-', '_' and '.', not starting with '.')"},
    {"shot t\xC3\xA4st",
     "bad shot name 't\xC3\xA4st' (letters, digits, '-', '_' and '.', not "
     "starting with '.')"},
    // What a terminal would hide or act on shows as \xNN.
    {std::string("wait 100\0", 9),
     "bad number '100\\x00' (milliseconds, 0 to 2147483647, at most three decimals)"},
    {"jump\x1B[2J\x7F",
     "unknown command 'jump\\x1B[2J\\x7F' (recording, start, wait, key, type, shot, close)"},
    {"ju\xFFmp\xC2\x9B",
     "unknown command 'ju\\xFFmp\\xC2\\x9B' (recording, start, wait, key, type, shot, close)"},
};

TEST(InputScript, ABadLineStopsWithTheScriptTheLineAndTheProblem) {
    for (const BadLineCase& bad : BAD_LINES) {
        const ProgramEnd end = test::program_end_of([&bad] {
            parse_input_script("wait 1\n# fine so far\n" + bad.line + "\nkey Enter\n", "run.txt");
        });
        EXPECT_EQ(end.exit_code, 64) << bad.line;
        EXPECT_EQ(end.diagnostic, "run.txt:3: " + bad.problem);
    }
}

TEST(InputScript, ARecordingNamesItsFormatAndTheGameThatWroteIt) {
    const std::string body = "start 07:00:00.00\nwait 5\nkey a\n";
    // Without a header a script counts as format 1 with an empty version.
    const InputScript old = parse_input_script(body, "old.txt");
    EXPECT_EQ(old.format, 1);
    EXPECT_EQ(old.recorded_by, "");
    // The second header follows a comment and a blank line, which do not count as commands before
    // it, and names format 1 explicitly.
    for (const auto& [header, format] : {std::pair{"recording 2 KELUMA 0.9.1\n", 2},
                                         std::pair{"# by hand\n\nrecording 1 KELUMA 0.9.1\n", 1}}) {
        const InputScript recording = parse_input_script(header + body, "new.txt");
        EXPECT_EQ(recording.format, format) << header;
        EXPECT_EQ(recording.recorded_by, "0.9.1") << header;
        // The header adds no event and no time: the rest reads exactly as it does without one.
        EXPECT_EQ(recording.start_time_of_day, old.start_time_of_day) << header;
        EXPECT_EQ(recording.events, old.events) << header;
        EXPECT_EQ(recording.end, old.end) << header;
    }
}

TEST(InputScript, ANewerFormatOrABadHeaderIsRefusedOnItsLine) {
    // The one message for a header with missing or extra words or another program name; "keluma"
    // in lower case is another name.
    const std::string takes =
        "recording takes its format and the game's version, as in "
        "'recording 2 KELUMA " KELUMA_VERSION "'";
    // The format is judged before the version's characters: "9\x07" in format 12 is refused as
    // newer, with the control byte shown as \x07, while "1.0/0" in format 2 is a bad version. A
    // number too large to hold is a bad format, not a newer one.
    const BadLineCase bad_headers[] = {
        {"recording 3 KELUMA 2.4.0",
         "a recording of format 3 by KELUMA 2.4.0, newer than KELUMA " KELUMA_VERSION
         " reads (formats 1 to 2)"},
        {"recording 12 KELUMA 9\x07",
         "a recording of format 12 by KELUMA 9\\x07, newer than KELUMA " KELUMA_VERSION
         " reads (formats 1 to 2)"},
        {"recording", takes},
        {"recording 2", takes},
        {"recording 2 keluma 1.0.0", takes},
        {"recording 2 KELUMA 1.0.0 extra", takes},
        {"recording 2 KELUMA 1.0/0",
         "bad version '1.0/0' (letters, digits, '.', '-', '+' and '~')"},
        {"recording 0 KELUMA 1.0.0", "bad recording format '0' (a whole number from 1)"},
        {"recording 2a KELUMA 1.0.0", "bad recording format '2a' (a whole number from 1)"},
        {"recording -2 KELUMA 1.0.0", "bad recording format '-2' (a whole number from 1)"},
        {"recording 99999999999 KELUMA 1.0.0",
         "bad recording format '99999999999' (a whole number from 1)"},
    };
    for (const BadLineCase& bad : bad_headers) {
        const ProgramEnd end = test::program_end_of(
            [&bad] { parse_input_script("# recorded\n" + bad.line + "\nwait 5\n", "run.txt"); });
        EXPECT_EQ(end.exit_code, 64) << bad.line;
        EXPECT_EQ(end.diagnostic, "run.txt:2: " + bad.problem);
    }
}

TEST(InputScript, ABadStartTimeIsNamed) {
    // Hours end at 23 and minutes at 59. The last two have the right length of 11 characters, so
    // the place of each separator has to be checked as well.
    const BadLineCase bad_starts[] = {
        {"start", "start takes a time of day HH:MM:SS.hh"},
        {"start 12:00:00", "start takes a time of day HH:MM:SS.hh, not '12:00:00'"},
        {"start 24:00:00.00", "start takes a time of day HH:MM:SS.hh, not '24:00:00.00'"},
        {"start 12:60:00.00", "start takes a time of day HH:MM:SS.hh, not '12:60:00.00'"},
        {"start 12-00-00.00", "start takes a time of day HH:MM:SS.hh, not '12-00-00.00'"},
        {"start 1:00:00.000", "start takes a time of day HH:MM:SS.hh, not '1:00:00.000'"},
    };
    for (const BadLineCase& bad : bad_starts) {
        const ProgramEnd end =
            test::program_end_of([&bad] { parse_input_script(bad.line + "\n", "run.txt"); });
        EXPECT_EQ(end.exit_code, 64) << bad.line;
        EXPECT_EQ(end.diagnostic, "run.txt:1: " + bad.problem);
    }
}

TEST(InputScript, TheBackendReadsTheWholeScriptBeforeItRuns) {
    const ProgramEnd end = test::program_end_of([] {
        make_headless_backend(
            {.script = "key Enter\nwait 100000\nshot ok\nfrobnicate\n", .script_name = "late.txt"});
    });
    EXPECT_EQ(end.exit_code, 64);
    EXPECT_EQ(end.diagnostic,
              "late.txt:4: unknown command 'frobnicate' (recording, start, wait, key, type, shot, "
              "close)");
}

}  // namespace
}  // namespace keluma
