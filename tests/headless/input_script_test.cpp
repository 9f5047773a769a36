/*
 * Feeds short scripts to the parser as text and compares the events, the end time and the error
 * messages with exact values. The helpers take milliseconds and build the expected events, which
 * count in microseconds. A bad script does not return a result but ends the program, so
 * test::program_end_of runs the call and hands back the exit code and the diagnostic. The last
 * test makes a headless backend instead of calling the parser, to see the same kind of error come
 * from there.
 */
#include "platform/headless/input_script.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless_backend.hpp"
#include "platform/program_end.hpp"
#include "tests/support/test_support.hpp"

namespace keluma {
namespace {

// `ms` is milliseconds in spite of its type; the multiplication turns it into the event's time.
ScriptEvent key_at(Micros ms, Keystroke key) { return {ms * MICROS_PER_MS, key}; }
ScriptEvent character_at(Micros ms, std::uint8_t cp437) {
    return key_at(ms, keystroke_for_character(cp437));
}

TEST(InputScript, ReadsEveryCommandAtTheScriptsOwnTime) {
    // Only wait moves the script's time: the commands after `wait 1500` share 1500 ms, those after
    // `wait 250` share 1750 ms. Blanks before a command, the \r of a line end, empty lines and
    // indented comments must add nothing.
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
        "wait 10",
        "script");
    // `type Hä ö ` makes five events: the blank before the \r is typed, the \r is not. Each UTF-8
    // pair becomes one code page 437 byte.
    const std::vector<ScriptEvent> expected = {
        key_at(1500, keys::UP),    character_at(1500, 'a'),
        key_at(1500, keys::ENTER), character_at(1500, 'H'),
        character_at(1500, 0x84),                             // ä
        character_at(1500, ' '),   character_at(1500, 0x94),  // ö
        character_at(1500, ' '),   {1500 * MICROS_PER_MS, Shot{"title-1.png"}},
        character_at(1750, ' '),   key_at(1750, keys::ESCAPE),
        key_at(1750, keys::DOWN),  key_at(1750, keys::LEFT),
        key_at(1750, keys::RIGHT), key_at(1750, keys::BACKSPACE),
        character_at(1750, 0xE1),  // ß
    };
    EXPECT_EQ(script.events, expected);
    // The last wait has neither a newline nor a command after it and still counts: 1500 + 250 + 10
    // = 1760.
    EXPECT_EQ(script.end, 1760 * MICROS_PER_MS);
}

TEST(InputScript, TypedCharactersCarryTheirScanCodes) {
    const InputScript script = parse_input_script("type a1 \nkey Space", "script");
    ASSERT_EQ(script.events.size(), 4U);
    EXPECT_EQ(std::get<Keystroke>(script.events[0].action), (Keystroke{'a', 0x1E}));
    EXPECT_EQ(std::get<Keystroke>(script.events[1].action), (Keystroke{'1', 0x02}));
    // The blank at the end of the typed text and the key named Space must be the same keystroke,
    // scan code included.
    EXPECT_EQ(std::get<Keystroke>(script.events[2].action), (Keystroke{' ', 0x39}));
    EXPECT_EQ(std::get<Keystroke>(script.events[3].action), (Keystroke{' ', 0x39}));
}

TEST(InputScript, AnEmptyScriptHasNothingToDo) {
    for (const char* text : {"", "\n\n", "# nothing\n   \n"}) {
        const InputScript script = parse_input_script(text, "script");
        EXPECT_TRUE(script.events.empty()) << text;
        EXPECT_EQ(script.end, 0) << text;
    }
}

// The line goes in without its newline; the problem is what follows the script name and line
// number in the diagnostic.
struct BadLineCase {
    std::string line;
    std::string problem;
};

// 2147483648 is one above the largest wait, and the twenty nines do not fit into 64 bits, so an
// overflowing number has to be refused, not wrapped. Command and key names are case-sensitive,
// hence `Wait` and `up`.
const BadLineCase BAD_LINES[] = {
    {"jump 5", "unknown command 'jump' (wait, key, type, shot)"},
    {"Wait 5", "unknown command 'Wait' (wait, key, type, shot)"},
    {"wait", "wait takes one number of milliseconds"},
    {"wait 1 2", "wait takes one number of milliseconds"},
    {"wait -5", "bad number '-5' (whole milliseconds, 0 to 2147483647)"},
    {"wait 1.5", "bad number '1.5' (whole milliseconds, 0 to 2147483647)"},
    {"wait 12ms", "bad number '12ms' (whole milliseconds, 0 to 2147483647)"},
    {"wait 2147483648", "bad number '2147483648' (whole milliseconds, 0 to 2147483647)"},
    {"wait 99999999999999999999",
     "bad number '99999999999999999999' (whole milliseconds, 0 to "
     "2147483647)"},
    {"key", "key takes one or more key names"},
    {"key   ", "key takes one or more key names"},
    {"key Up Home",
     "unknown key 'Home' (Up Down Left Right Esc Enter Backspace Space, or one "
     "character)"},
    {"key up",
     "unknown key 'up' (Up Down Left Right Esc Enter Backspace Space, or one "
     "character)"},
    {"key ab",
     "unknown key 'ab' (Up Down Left Right Esc Enter Backspace Space, or one "
     "character)"},
    {"key \xE2\x82\xAC", "no code page 437 code for '\xE2\x82\xAC'"},
    {"key \xC3", "malformed UTF-8"},
    {"type", "type takes a text"},
    {"type ", "type takes a text"},
    {"type 5 \xE2\x82\xAC", "no code page 437 code for '\xE2\x82\xAC'"},
    {"type ab\xFF", "malformed UTF-8"},
    {"shot", "shot takes one name"},
    {"shot a b", "shot takes one name"},
    {"shot ../x",
     "bad shot name '../x' (letters, digits, '-', '_' and '.', not starting with '.')"},
    {"shot .hidden",
     "bad shot name '.hidden' (letters, digits, '-', '_' and '.', not starting "
     "with '.')"},
    {"shot a/b", "bad shot name 'a/b' (letters, digits, '-', '_' and '.', not starting with '.')"},
    {"shot t\xC3\xA4st",
     "bad shot name 't\xC3\xA4st' (letters, digits, '-', '_' and '.', not "
     "starting with '.')"},
};

TEST(InputScript, ABadLineStopsWithTheScriptTheLineAndTheProblem) {
    for (const BadLineCase& bad : BAD_LINES) {
        const ProgramEnd end = test::program_end_of([&bad] {
            // The bad line comes third, behind a good command and a comment, so the expected 3
            // also shows that comments count as lines.
            parse_input_script("wait 1\n# fine so far\n" + bad.line + "\nkey Enter\n", "run.txt");
        });
        EXPECT_EQ(end.exit_code, 64) << bad.line;
        EXPECT_EQ(end.diagnostic, "run.txt:3: " + bad.problem);
    }
}

TEST(InputScript, TheBackendReadsTheWholeScriptBeforeItRuns) {
    const ProgramEnd end = test::program_end_of([] {
        // The unknown command stands behind a wait of 100 seconds. The backend is only made and no
        // time passes, so the error must come before the first event.
        make_headless_backend({"key Enter\nwait 100000\nshot ok\nfrobnicate\n", "late.txt", {}});
    });
    EXPECT_EQ(end.exit_code, 64);
    EXPECT_EQ(end.diagnostic, "late.txt:4: unknown command 'frobnicate' (wait, key, type, shot)");
}

}  // namespace
}  // namespace keluma
