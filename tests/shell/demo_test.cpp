#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/test_machine.hpp"
#include "tests/support/test_support.hpp"

namespace keluma::test {
namespace {

// The demo script, replayed headless, is the whole program as a player goes
// through it: the name, both instruction pages under the melody, all nine
// levels, the finale, the highscore screen and the farewell. Its recording
// noted the score it wins with (2459 points); a change to the game's timing
// or rules that makes the replay go another way shows here, and
// `cmake --build build --target keluma_demo` records the demo anew.
TEST(Demo, ReplayedHeadlessItWinsAllNineLevelsAndEntersItsScore) {
    TestMachine t({.headless = true,
                   .script = read_file(KELUMA_DEMO_SCRIPT),
                   .captures = true,
                   .sprites = true});
    ASSERT_EQ(t.run_game(), 0) << t.errors();
    EXPECT_EQ(t.terminal(),
              "KELUMA - Idee, Programm und Grafik: das KELUMA-Team, 2026\n"
              "Vielen Dank für Ihr Interesse...\n");

    const std::string liste = read_file(t.file("KELUMA.dat"));
    ASSERT_EQ(liste.size(), 150u);
    EXPECT_EQ(liste.substr(0, 11),
              "\x0A"
              "Mops      ");
    EXPECT_EQ(liste.substr(11, 4), std::string("\x9B\x09\x00\x00", 4)) << "2459 points";
    for (const char* bild : {"title", "instructions", "level", "finale", "highscore"}) {
        EXPECT_TRUE(std::filesystem::exists(t.captures() / (std::string(bild) + ".png"))) << bild;
    }
}

}  // namespace
}  // namespace keluma::test
