/*
 * Checks parse_command_line from the outside. Argument lists go in through the two parsed()
 * helpers. The tests then look at the fields that come back, at the text written to the stream
 * handed in, and, where parsing ends the program, at the exit code and diagnostic that
 * test::program_end_of returns. Each case builds its own argument list and stream, so no state
 * passes from one to the next.
 */
#include "platform/host/environment/command_line.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/machine/program_end.hpp"
#include "tests/support/test_support.hpp"

namespace keluma {
namespace {

// Puts the program name in front, because parse_command_line takes a count and an array as main
// does: {"--mute"} becomes a count of 2. The vector comes by value, so the insertion leaves the
// caller's list alone. No null pointer follows the last entry; only the count bounds the array.
CommandLine parsed(std::vector<const char*> arguments, std::ostream& out) {
    arguments.insert(arguments.begin(), "keluma");
    return parse_command_line(static_cast<int>(arguments.size()), arguments.data(), out);
}

// For argument lists that should parse normally. It fails the test when anything was written to
// the stream, so the cases that use it also check that an ordinary start prints nothing.
CommandLine parsed(std::vector<const char*> arguments) {
    std::ostringstream out;
    CommandLine line = parsed(std::move(arguments), out);
    EXPECT_EQ(out.str(), "");
    return line;
}

TEST(CommandLine, NothingGivenLeavesEverythingToTheEnvironment) {
    const CommandLine line = parsed({});
    EXPECT_FALSE(line.fullscreen);
    EXPECT_FALSE(line.window_scale);
    EXPECT_FALSE(line.mute);
    // These fields convert to bool and also compare with text further down, so the check asks
    // whether a value was given, not whether it is empty.
    EXPECT_FALSE(line.record);
    EXPECT_FALSE(line.replay);
    EXPECT_FALSE(line.capture);
    EXPECT_FALSE(line.headless);
    EXPECT_FALSE(line.directory);
    EXPECT_FALSE(line.verify);
    EXPECT_FALSE(line.json);
    EXPECT_FALSE(line.installed);
}

TEST(CommandLine, EachOptionAndItsValue) {
    // Mixes both ways to give a value, as the next argument and after an equals sign. --headless
    // stands right before --capture to show that a switch does not swallow the argument after it.
    const CommandLine line =
        parsed({"--fullscreen", "--window-scale", "3", "--mute", "--record", "game.txt",
                "--replay=demo.txt", "--headless", "--capture", "shots", "--directory", "/tmp",
                "--installed", "/usr/share/games/keluma"});
    EXPECT_EQ(line.fullscreen, true);
    EXPECT_EQ(line.window_scale, 3);
    EXPECT_EQ(line.mute, true);
    EXPECT_EQ(line.record, "game.txt");
    EXPECT_EQ(line.replay, "demo.txt");
    EXPECT_EQ(line.capture, "shots");
    EXPECT_TRUE(line.headless);
    EXPECT_EQ(line.directory, "/tmp");
    EXPECT_EQ(line.installed, "/usr/share/games/keluma");
}

TEST(CommandLine, VerifyTellsWhatARecordingReachesInALineOrAsJson) {
    // --capture may go with --verify, while --record and --replay may not, as the table of wrong
    // arguments shows.
    const CommandLine line = parsed({"--verify", "game.txt", "--json", "--capture", "proof"});
    EXPECT_EQ(line.verify, "game.txt");
    EXPECT_TRUE(line.json);
    EXPECT_EQ(line.capture, "proof");
    EXPECT_FALSE(parsed({"--verify=game.txt"}).json);
}

TEST(CommandLine, TheNegativeSwitchesAndTheLastOfARepeatedOptionWin) {
    // Each option comes twice with different values, so a parser that kept the first would fail on
    // all four: the scale must be 1, not 2, and the directory b, not a.
    const CommandLine line =
        parsed({"--mute", "--no-mute", "--fullscreen", "--no-fullscreen", "--window-scale=2",
                "--window-scale=1", "--directory", "a", "--directory", "b"});
    EXPECT_EQ(line.mute, false);
    EXPECT_EQ(line.fullscreen, false);
    EXPECT_EQ(line.window_scale, 1);
    EXPECT_EQ(line.directory, "b");
}

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutputAndEnd) {
    for (const char* option : {"--help", "-h", "--version", "-v"}) {
        std::ostringstream out;
        // An ordinary option stands in front to show that help and version are still answered
        // after it. The stream lives outside the lambda, so its text can be read once the program
        // end has been caught.
        const ProgramEnd end = test::program_end_of([&] { parsed({"--mute", option}, out); });
        EXPECT_EQ(end.exit_code, 0) << option;
        EXPECT_EQ(end.diagnostic, "") << option;
        // Made a std::string because == on two const char* would compare addresses, not letters.
        if (const std::string name = option; name == "--version" || name == "-v") {
            // Adjacent literals are joined by the compiler, so KELUMA_VERSION has to be defined as
            // a quoted string.
            EXPECT_EQ(out.str(), "KELUMA " KELUMA_VERSION "\n");
            continue;
        }
        const std::string help = out.str();
        EXPECT_TRUE(help.starts_with("Usage: keluma [OPTION]...\n")) << help;
        // Only the presence of each text is checked, not its order or layout. The blanks around 64
        // keep it from matching inside a longer number. An option added to the parser goes
        // unnoticed here until it is added to this list.
        for (const char* named : {"--fullscreen",
                                  "--no-fullscreen",
                                  "--window-scale N",
                                  "--mute",
                                  "--no-mute",
                                  "--record FILE",
                                  "--replay FILE",
                                  "--headless",
                                  "--capture DIR",
                                  "--directory DIR",
                                  "--verify FILE",
                                  "--json",
                                  "--installed DIR",
                                  "-h, --help",
                                  "-v, --version",
                                  "KELUMA_FULLSCREEN=1",
                                  "KELUMA_FULLSCREEN=0",
                                  "KELUMA_WINDOW_SCALE=N",
                                  "KELUMA_MUTE=1",
                                  "KELUMA_MUTE=0",
                                  "KELUMA_RECORD=FILE",
                                  "KELUMA_INPUT=FILE",
                                  "KELUMA_VIDEO=headless",
                                  "KELUMA_CAPTURE=DIR",
                                  "keluma.conf",
                                  "Exit status: 0",
                                  " 64 ",
                                  "66 ",
                                  "keluma(6)"}) {
            EXPECT_NE(help.find(named), std::string::npos) << named;
        }
        // A terminal's width.
        std::istringstream lines(help);
        // getline drops the newline, so a line may hold exactly 80 characters besides it.
        for (std::string line; std::getline(lines, line);) {
            EXPECT_LE(line.size(), 80u) << line;
        }
    }
}

// The scale is tried just outside its range at 0 and 9, with letters behind the digit, and with
// -1, which must be taken as the value despite its dash. The exclusions are tried with --verify
// before and after the other option.
TEST(CommandLine, AWrongArgumentEndsWithOneLineThatSaysWhat) {
    const struct {
        std::vector<const char*> arguments;
        // The middle of the diagnostic; the loop adds the program name and the hint.
        // "--window-scale=2x" must be told with a blank in place of the equals sign, just as if
        // the value had been a separate argument.
        const char* what;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"-f"}, "unknown option -f"},
        {{"-V"}, "unknown option -V"},
        {{"KELUMA.dat"}, "unexpected argument KELUMA.dat"},
        {{"--window-scale", "0"}, "--window-scale 0: not a whole number from 1 to 8"},
        {{"--window-scale", "9"}, "--window-scale 9: not a whole number from 1 to 8"},
        {{"--window-scale=2x"}, "--window-scale 2x: not a whole number from 1 to 8"},
        {{"--window-scale", "-1"}, "--window-scale -1: not a whole number from 1 to 8"},
        {{"--window-scale"}, "--window-scale needs a value"},
        {{"--record"}, "--record needs a value"},
        {{"--replay"}, "--replay needs a value"},
        {{"--capture"}, "--capture needs a value"},
        {{"--fullscreen=1"}, "--fullscreen takes no value"},
        {{"--headless=0"}, "--headless takes no value"},
        {{"--verify"}, "--verify needs a value"},
        {{"--json"}, "--json requires --verify"},
        {{"--json=1", "--verify", "a"}, "--json takes no value"},
        {{"--verify", "a", "--replay", "b"}, "--replay excludes --verify"},
        {{"--record", "b", "--verify", "a"}, "--record excludes --verify"},
        {{"--installed"}, "--installed needs a value"},
        // A wrong argument is told also beside --help and --version,
        // wherever it stands.
        {{"--help", "--bogus"}, "unknown option --bogus"},
        {{"--bogus", "-v"}, "unknown option --bogus"},
        {{"--version", "--window-scale", "9"}, "--window-scale 9: not a whole number from 1 to 8"},
        {{"-h", "--window-scale=0"}, "--window-scale 0: not a whole number from 1 to 8"},
    };
    for (const auto& wrong : cases) {
        std::ostringstream out;
        const ProgramEnd end = test::program_end_of([&] { parsed(wrong.arguments, out); });
        EXPECT_EQ(end.exit_code, 64) << wrong.what;
        EXPECT_EQ(end.diagnostic,
                  "keluma: " + std::string(wrong.what) + " (keluma --help lists the options)");
        // Holds for the cases with --help and --version too, so the whole list has to be checked
        // before either of them prints its answer.
        EXPECT_EQ(out.str(), "");
    }
}

}  // namespace
}  // namespace keluma
