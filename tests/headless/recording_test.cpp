/*
 * Plays scripted games on a headless machine, records them and feeds the recording back in as a
 * script, to show that a replay ends as the played game did. run_recorded does one such run and
 * gathers what it left into a RunResult; a test calls it with a written script and then with the
 * recording that came out. Other tests read a recording's text, compare the highscore list a
 * replay captures with the one a player's game leaves, and check how the backend ends when its
 * recording can't be written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.hpp"
#include "platform/host/input_script.hpp"
#include "tests/support/test_machine.hpp"
#include "tests/support/test_support.hpp"

namespace keluma {
namespace {

namespace fs = std::filesystem;

// What a whole run of the game leaves: its exit code, terminal, highscore
// file, sound log and sound file and every shot, by name.
struct RunResult {
    int exit_code = 0;
    std::string terminal;
    std::string highscores;
    std::string sound_log;
    std::string sound_wav;
    std::vector<std::pair<std::string, std::string>> shots;
    // Not part of operator==; the tests compare it by itself with EXPECT_EQ, which prints both
    // texts when they differ.
    std::string recording;
    bool operator==(const RunResult& other) const {
        return exit_code == other.exit_code && terminal == other.terminal &&
               highscores == other.highscores && sound_log == other.sound_log &&
               sound_wav == other.sound_wav && shots == other.shots;
    }
};

// A recording is itself a script, so the result's recording can be passed straight back in here.
RunResult run_recorded(const std::string& script) {
    test::TestMachine t({.headless = true,
                         .script = script,
                         .captures = true,
                         .record = true,
                         .graphics = false,
                         .sprites = true});
    RunResult result;
    result.exit_code = t.run_game();
    result.terminal = t.terminal();
    result.highscores = test::read_file(t.file("KELUMA.dat"));
    result.sound_log = test::read_file(t.captures() / "sound.log");
    result.sound_wav = test::read_file(t.captures() / "sound.wav");
    for (const auto& entry : fs::directory_iterator(t.captures())) {
        if (entry.path().extension() == ".png") {
            result.shots.emplace_back(entry.path().filename(), test::read_file(entry.path()));
        }
    }
    // directory_iterator lists files in no fixed order, while operator== compares the vectors
    // element by element; unsorted, two equal runs could differ.
    std::sort(result.shots.begin(), result.shots.end());
    result.recording = test::read_file(t.recording());
    return result;
}

// A game from its start: a name with an umlaut, corrected; keys typed ahead
// into a full buffer, which beeps; the instructions under the melody; a few
// steps of the pug on level 1, taking a flower; Escape to the highscores.
const std::string GAME =
    "start 07:30:15.42\n"
    "wait 100\n"
    "type Mopsä\n"
    "key Backspace\n"
    "wait 20\n"
    "type x\n"
    "shot name\n"
    "key Enter\n"
    "wait 100\n"
    "key j\n"
    "wait 2500.5\n"
    "key a b c d e f g h i j k l m n o p q\n"
    "shot instructions\n"
    "wait 50000\n"
    "key Enter\n"
    "wait 100\n"
    "key Enter\n"
    "wait 2500\n"
    "shot field\n"
    "key Right\n"
    "wait 300\n"
    "key Right Right\n"
    "wait 700\n"
    "key Right Right Left\n"
    "wait 300.25\n"
    "key Right Right\n"
    "wait 1000\n"
    "shot played\n"
    "key Esc\n"
    "wait 3000\n"
    "shot scores\n"
    "key Enter\n";

TEST(Recording, AGameRecordedAndReplayedEndsTheSameInEveryCapture) {
    const RunResult played = run_recorded(GAME);
    // Two runs that failed alike would still compare equal, so a failed game stops the test here.
    ASSERT_EQ(played.exit_code, 0) << played.terminal;
    ASSERT_EQ(played.shots.size(), 5U);
    // The script sends 17 keys, a to q, at one moment, more than the buffer takes.
    EXPECT_NE(played.sound_log.find(" 880\n"), std::string::npos) << "the full buffer beeped";

    const RunResult replayed = run_recorded(played.recording);
    EXPECT_TRUE(replayed == played);
    EXPECT_EQ(replayed.recording, played.recording);
    EXPECT_TRUE(
        played.recording.starts_with("recording 2 KELUMA " KELUMA_VERSION "\nstart 07:30:15.42\n"))
        << played.recording;
    // The script's single line of keys comes back as one line per key, and the wait before it
    // keeps its half millisecond.
    EXPECT_NE(played.recording.find("\nwait 2500.5\nkey a\nkey b\n"), std::string::npos)
        << played.recording;
}

TEST(Recording, AGameEndedByTheWindowsCloseReplaysToTheSameEnd) {
    // The game above, its window closed once the flower is taken.
    std::string closed = GAME.substr(0, GAME.find("shot played"));
    // The cut falls just after a newline, so the text ends with the line "wait 1000" and close
    // stands on a line of its own.
    closed += "close\n";
    const RunResult played = run_recorded(closed);
    ASSERT_EQ(played.exit_code, 0) << played.terminal;
    EXPECT_TRUE(played.recording.ends_with("\nclose\n")) << played.recording;
    EXPECT_NE(played.highscores, "") << "the score is entered";

    const RunResult replayed = run_recorded(played.recording);
    EXPECT_TRUE(replayed == played);
    EXPECT_EQ(replayed.recording, played.recording);
}

TEST(Recording, TheRecordingReadsAsTheScriptOfWhatWasTyped) {
    test::TestMachine t({.headless = true,
                         .script = "wait 3\nkey Up a\nwait 0.25\ntype ä\nshot s\nwait 7\n"
                                   "key 0:71\n",
                         .record = true});
    Machine& m = t.m;
    // The script's waits add up to 3 + 0.25 + 7 = 10.25 ms, so 20 ms of machine time reach past
    // its last key.
    m.clock.DELAY(20);
    // Read while the machine still lives, so the lines must be in the file by now. A start line is
    // written though the script has none, "type ä" becomes a key line, and the time after the last
    // key leaves no wait.
    EXPECT_EQ(test::read_file(t.recording()),
              "recording 2 KELUMA " KELUMA_VERSION
              "\nstart 12:00:00.00\nwait 3\nkey Up\nkey a\nwait 0.25\nkey \xC3\xA4\nshot s\n"
              "wait 7\nkey 0:71\n");
}

// A replay (--replay) leaves the highscore file as it was, byte for byte,
// and writes the list it ends with into the captures: the list that the
// same keys played as a player's leave in the directory. The game's 10
// points beat a list of no scores (an empty file), and take second place
// below themselves.
TEST(Recording, AReplayLeavesTheHighscoreFileAloneAndCapturesTheListItEndsWith) {
    // Stands for a file that does not exist, which must stay distinct from an empty one: both are
    // cases below.
    const std::string NONE = "(none)";
    // Plays GAME over the given list and returns the list left in the game's directory, then the
    // one in the captures.
    const auto run = [&NONE](const std::string& list_before, bool replay) {
        test::TestMachine t({.headless = true,
                             .script = GAME,
                             .captures = true,
                             .replay = replay,
                             .sprites = true,
                             .before_start = [&](const fs::path& dir) {
                                 if (list_before != NONE) {
                                     std::ofstream(dir / "KELUMA.dat", std::ios::binary)
                                         << list_before;
                                 }
                             }});
        EXPECT_EQ(t.run_game(), 0) << t.errors();
        const auto read = [&NONE](const fs::path& file) {
            return fs::exists(file) ? test::read_file(file) : NONE;
        };
        return std::pair{read(t.file("KELUMA.dat")), read(t.captures() / "KELUMA.dat")};
    };
    const auto [first_list, nothing_captured] = run("", false);
    ASSERT_EQ(first_list.size(), 150U);
    EXPECT_EQ(nothing_captured, NONE) << "a player's game keeps its list at home";

    // The same game must change the list it is played over; otherwise the last replay below could
    // not tell a newly captured list from a copy of the old one.
    const auto [second_list, unused] = run(first_list, false);
    ASSERT_NE(second_list, first_list);

    // Each pair holds the list before a replay and the list it must capture, taken from a player's
    // game that began with the same list.
    const std::pair<std::string, std::string> replays[] = {
        {NONE, run(NONE, false).first}, {"", first_list}, {first_list, second_list}};
    for (const auto& [before, ended_with] : replays) {
        const auto [left, captured] = run(before, true);
        EXPECT_EQ(left, before) << "the list as it was, or none made";
        EXPECT_EQ(captured, ended_with);
    }
}

TEST(Recording, ARecordingThatCannotBeWrittenIsARuntimeError) {
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    test::TempDir dir;
    // /dev/full opens like a file but fails writes for lack of space. Making the backend is enough
    // to meet the error; no game has to run.
    const ProgramEnd end =
        test::program_end_of([] { make_headless_backend({.recording = "/dev/full"}); });
    EXPECT_EQ(end.exit_code, 101);
    EXPECT_EQ(end.diagnostic, "Runtime error 101: /dev/full: No space left on device");
    const ProgramEnd missing = test::program_end_of(
        [&dir] { make_headless_backend({.recording = dir.path() / "no" / "file"}); });
    EXPECT_EQ(missing.exit_code, 3);
    EXPECT_EQ(missing.diagnostic, "Runtime error 3: " + (dir.path() / "no" / "file").string() +
                                      ": no folder " + (dir.path() / "no").string());
}

}  // namespace
}  // namespace keluma
