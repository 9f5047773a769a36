#include "shell/verification.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "game/spielzustand.hpp"
#include "platform/host/input_script.hpp"
#include "shell/hauptprogramm.hpp"
#include "tests/support/test_machine.hpp"
#include "tests/support/test_support.hpp"

namespace keluma::test {
namespace {

namespace fs = std::filesystem;

// A list of the player's own at home, with a score no recording here beats.
std::string list_at_home() {
    std::string list;
    for (int place = 0; place < 10; ++place) {
        list += std::string("\x05Profi     ", 11) + std::string("\x10\x27\x00\x00", 4);  // 10000
    }
    return list;
}

// What the keys of `script` reach played as a player's (KELUMA_INPUT), from
// an empty highscore list: the state the game ends in, and its exit code.
struct Played {
    int exit_code = 0;
    Spielzustand z;
};
Played played(const std::string& script) {
    TestMachine t(
        {.headless = true,
         .script = script,
         .sprites = true,
         .before_start = [](const fs::path& dir) { write_file(dir / "KELUMA.dat", ""); }});
    std::ostringstream errors;
    const int exit_code = run_keluma(t.spiel, errors);
    return {exit_code, t.spiel.z};
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// A recording replayed for its proof tells what its keys reach, the same
// as when they are played: never the score its comment claims, never one
// of the list at home, which it leaves as it was.
TEST(Verification, TellsWhatTheKeysReachAndLeavesTheListAtHomeAlone) {
    const std::string demo = read_file(KELUMA_DEMO_SCRIPT);
    // In the middle of the fifth level.
    const std::size_t half = demo.find("\nkey", demo.size() / 2) + 1;
    const struct {
        const char* what;
        std::string script;
        int exit_code;
    } recordings[] = {
        {"the demo", demo, 0},
        {"the demo cut short", demo.substr(0, half), 66},
        // Another name, Escape in the middle, and the comment claiming more.
        {"the demo edited",
         replaced(replaced(demo.substr(0, half) + "key Esc\n" + demo.substr(half), "type Mops",
                           "type Rex"),
                  "with 2459 points", "with 9999 points"),
         0},
    };
    for (const auto& recording : recordings) {
        SCOPED_TRACE(recording.what);
        TestMachine t({.headless = true,
                       .script = recording.script,
                       .captures = true,
                       .replay = true,
                       .sprites = true,
                       .before_start = [](const fs::path& dir) {
                           write_file(dir / "KELUMA.dat", list_at_home());
                       }});
        std::ostringstream errors;
        const Reached reached = replay_from_an_empty_list(t.spiel, errors);
        const Played as_played = played(recording.script);
        EXPECT_EQ(reached.exit_code, recording.exit_code) << errors.str();

        EXPECT_EQ(reached.exit_code, as_played.exit_code);
        EXPECT_EQ(reached.score, as_played.z.PUNKTE);
        EXPECT_EQ(reached.level, std::min<int>(as_played.z.LEVEL, ANZLEVEL));
        EXPECT_EQ(read_file(t.file("KELUMA.dat")), list_at_home());
        if (recording.exit_code == 0) {
            // The one score in the list is the recording's own.
            const std::string list = read_file(t.captures() / "KELUMA.dat");
            ASSERT_EQ(list.size(), 150U);
            EXPECT_EQ(list.substr(0, 11),
                      std::string("\x0A") + (reached.name + "          ").substr(0, 10));
            EXPECT_EQ(list.substr(15, 15), std::string("\x0Aunbekannt \0\0\0\0", 15));
        }
    }
}

TEST(Verification, TheDemoWinsWithItsScoreAndTheEditedDemoWithLess) {
    const std::string demo = read_file(KELUMA_DEMO_SCRIPT);
    const auto reached = [](const std::string& script) {
        TestMachine t({.headless = true, .script = script, .replay = true, .sprites = true});
        std::ostringstream errors;
        return replay_from_an_empty_list(t.spiel, errors);
    };
    const Reached won = reached(demo);
    EXPECT_EQ(won.name, "Mops");
    EXPECT_EQ(won.score, 2459);
    EXPECT_EQ(won.level, 9);
    EXPECT_TRUE(won.won);
    EXPECT_EQ(won.exit_code, 0);

    const std::size_t half = demo.find("\nkey", demo.size() / 2) + 1;
    const Reached escaped = reached(demo.substr(0, half) + "key Esc\n" + demo.substr(half));
    EXPECT_GT(escaped.score, 0);
    EXPECT_LT(escaped.score, 2459);
    EXPECT_FALSE(escaped.won);
}

TEST(Verification, TellsItInALineOrAsJson) {
    const InputScript old = parse_input_script("wait 395042\n", "old.txt");
    const InputScript recorded =
        parse_input_script("recording 2 KELUMA 1.2.3\nwait 2500.5\n", "new.txt");
    const Reached won{.name = "Mops", .score = 2459, .level = 9, .won = true, .exit_code = 0};
    const Reached cut{.name = "Kl\xC3\xA4re \"K\\\"", .score = -20, .level = 3, .exit_code = 66};
    EXPECT_EQ(verification_line(won, old), "Mops: 2459 points, level 9 (won), 6:35.04");
    EXPECT_EQ(verification_line(cut, recorded),
              "Kl\xC3\xA4re \"K\\\": -20 points, level 3, 0:02.50");
    EXPECT_EQ(verification_json(won, old),
              "{\"name\":\"Mops\",\"score\":2459,\"level\":9,\"won\":true,\"length_ms\":395042,"
              "\"format\":1,\"recorded_by\":null,\"exit_code\":0}");
    EXPECT_EQ(verification_json(cut, recorded),
              "{\"name\":\"Kl\xC3\xA4re \\\"K\\\\\\\"\",\"score\":-20,\"level\":3,\"won\":false,"
              "\"length_ms\":2500.5,\"format\":2,\"recorded_by\":\"1.2.3\",\"exit_code\":66}");
}

}  // namespace
}  // namespace keluma::test
