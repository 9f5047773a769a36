/*
 * Runs small pieces of game-side code on a Machine whose headless backend replaces the real clock,
 * keyboard and screen with a virtual clock and an input script. A script's waits add up to moments
 * in virtual time at which keys enter the keyboard buffer or a shot is written, and the program's
 * own delays, polls and blocking reads move the clock towards them. The tests check that timing,
 * then the captures (PNG shots and a sound log), and last the ways a run ends, which surface as a
 * ProgramEnd with an exit code and a diagnostic.
 */
#include "platform/headless/headless_backend.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "platform/machine/machine.hpp"
#include "platform/machine/program_end.hpp"
#include "tests/support/test_machine.hpp"
#include "tests/support/test_support.hpp"

namespace keluma {
namespace {

namespace fs = std::filesystem;

// The backend's clock counts microseconds while scripts and DELAY count milliseconds, so expected
// times are scaled by this.
constexpr Micros MS = MICROS_PER_MS;
constexpr Micros HOUR = 3600 * MICROS_PER_SECOND;

// A machine over a headless backend running `script`.
test::Setup headless(const std::string& script) { return {.headless = true, .script = script}; }

using test::program_end_of;

TEST(HeadlessBackend, StartsAtNoonWithADisplay) {
    test::TestMachine t(headless(""));
    EXPECT_TRUE(t.m.backend.has_display());
    EXPECT_EQ(t.m.backend.now(), 0);
    // The start time is held as microseconds since midnight, hence twelve times HOUR.
    EXPECT_EQ(t.m.backend.start_time_of_day(), 12 * HOUR);
    const TimeOfDay noon = t.m.clock.time_of_day();
    EXPECT_EQ(noon, (TimeOfDay{12, 0, 0, 0}));
}

TEST(HeadlessBackend, KeysArriveAtTheirVirtualTime) {
    test::TestMachine t(headless("wait 500\nkey a\nwait 250\nkey Up\n"));
    Machine& m = t.m;
    Backend& backend = t.m.backend;

    // Stops one millisecond short of the key's moment, so the buffer must still be empty.
    m.clock.DELAY(499);
    EXPECT_EQ(m.keyboard.buffered(), 0U);
    // The empty body relies on polling itself to move virtual time on; if KEYPRESSED left the
    // clock alone, this loop would never end. The check after it shows that polling stops at
    // exactly 500 ms.
    while (!m.keyboard.KEYPRESSED()) {
    }
    EXPECT_EQ(backend.now(), 500 * MS);
    EXPECT_EQ(m.keyboard.READKEY(), 'a');

    // A script wait counts from the moment before it: 500 + 250 puts the Up key at 750 ms.
    m.clock.DELAY(250);
    EXPECT_EQ(backend.now(), 750 * MS);
    EXPECT_TRUE(m.keyboard.KEYPRESSED());
    // An extended key takes two reads, first 0 and then its scan code.
    EXPECT_EQ(m.keyboard.READKEY(), 0);
    EXPECT_EQ(m.keyboard.READKEY(), keys::UP.scan);
    EXPECT_FALSE(m.keyboard.KEYPRESSED());
}

TEST(HeadlessBackend, ALongDelayTypesTheKeysOnTheWayInOrder) {
    test::TestMachine t(headless("wait 100\ntype x\nwait 100\nkey Esc\nwait 100\nkey y\n"));
    Machine& m = t.m;
    // The keys are due at 100, 200 and 300 ms. The delay ends at 250, so it passes the first two
    // and leaves y to come.
    m.clock.DELAY(250);
    EXPECT_EQ(t.m.backend.now(), 250 * MS);
    EXPECT_EQ(m.keyboard.buffered(), 2U);
    EXPECT_EQ(m.keyboard.READKEY(), 'x');
    EXPECT_EQ(m.keyboard.READKEY(), 27);
    EXPECT_FALSE(m.keyboard.KEYPRESSED());
}

TEST(HeadlessBackend, ReadingAKeyJumpsToTheNextOne) {
    test::TestMachine t(headless("wait 2000\nkey x\nwait 3000\ntype yz\n"));
    Machine& m = t.m;
    Backend& backend = t.m.backend;

    // With an empty buffer READKEY does not poll its way forward: the clock jumps to the next key,
    // first to 2000 ms and then to 2000 + 3000.
    EXPECT_EQ(m.keyboard.READKEY(), 'x');
    EXPECT_EQ(backend.now(), 2000 * MS);
    EXPECT_EQ(m.keyboard.READKEY(), 'y');
    EXPECT_EQ(backend.now(), 5000 * MS);
    // Keys of one line reach the buffer together.
    EXPECT_EQ(m.keyboard.buffered(), 1U);
    EXPECT_EQ(m.keyboard.READKEY(), 'z');
    EXPECT_EQ(backend.now(), 5000 * MS);
}

TEST(HeadlessBackend, TheSixteenthKeyOfALineIsDroppedWithABeep) {
    test::Setup setup = headless("wait 1234\nkey a b c d e f g h i j k l m n o p\n");
    // Without a capture directory no sound.log would exist to read the beep from.
    setup.captures = true;
    test::TestMachine t(setup);
    Machine& m = t.m;
    // Runs well past 1234 ms, so a beep stamped with the end of the delay instead of the key's
    // moment would show up in the log.
    m.clock.DELAY(2000);
    EXPECT_EQ(m.keyboard.buffered(), Keyboard::CAPACITY);
    for (const char expected : std::string("abcdefghijklmno")) {
        EXPECT_EQ(m.keyboard.READKEY(), expected);
    }
    EXPECT_FALSE(m.keyboard.KEYPRESSED());
    // The beep sounds at the moment the key was typed.
    EXPECT_EQ(test::read_file(t.captures() / "sound.log"),
              "1234 " + std::to_string(Speaker::BEEP_HZ) + "\n" +
                  std::to_string(1234 + Speaker::BEEP_LENGTH / MS) + " 0\n");
}

TEST(HeadlessBackend, AShotIsTheScreenThroughTheCurrentPalette) {
    test::TestMachine t(
        {.headless = true, .script = "wait 10\nshot screen\n", .captures = true, .graphics = true});
    Graphics& g = t.m.graphics;
    g.SETFILLSTYLE(SOLIDFILL, 4);
    // Both corners belong to the bar: it covers x 10 to 29 and y 20 to 39, so (30, 39) and (29,
    // 40) below already show the background.
    g.BAR(10, 20, 29, 39);
    g.SETFILLSTYLE(SOLIDFILL, 6);
    g.BAR(639, 349, 639, 349);
    // The palette changes after the bars are drawn, yet the shot must show the new colours: the
    // pixels keep their colour numbers, which are looked up when the shot is written. Colour 6 is
    // left alone and keeps its default brown.
    g.SETPALETTE(4, 62);
    g.SETPALETTE(0, 1);
    t.m.clock.DELAY(10);

    const test::Png shot = test::read_png(t.captures() / "screen.png");
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 350);
    // The explicit length matters for colours containing a zero byte; without it, blue would end
    // at its first byte and be an empty string.
    const std::string yellow("\xFF\xFF\x55", 3);
    const std::string blue("\x00\x00\xAA", 3);
    const std::string brown("\xAA\x55\x00", 3);
    EXPECT_EQ(shot.pixel(10, 20), yellow);
    EXPECT_EQ(shot.pixel(29, 39), yellow);
    EXPECT_EQ(shot.pixel(30, 39), blue);
    EXPECT_EQ(shot.pixel(29, 40), blue);
    EXPECT_EQ(shot.pixel(0, 0), blue);
    EXPECT_EQ(shot.pixel(639, 349), brown);
}

TEST(HeadlessBackend, TheSoundLogHoldsEveryChangeInWholeMilliseconds) {
    test::TestMachine t({.headless = true, .captures = true});
    const fs::path log = t.captures() / "sound.log";
    ASSERT_TRUE(fs::exists(log));
    EXPECT_EQ(test::read_file(log), "");

    Machine& m = t.m;
    m.speaker.SOUND(440);
    m.clock.DELAY(250);
    m.speaker.SOUND(880);
    m.clock.DELAY(1);
    m.speaker.NOSOUND();
    // Calls the backend directly with a time that is no whole millisecond: 1999 microseconds are
    // logged as 1, cut off and not rounded. The line also lands last despite its earlier time, as
    // the log follows the order of calls.
    t.m.backend.tone_change(1999, 100);
    EXPECT_EQ(test::read_file(log), "0 440\n250 880\n251 0\n1 100\n");
}

TEST(HeadlessBackend, NoCapturesWithoutACaptureDirectory) {
    test::TestMachine t(headless("shot screen\n"));
    t.m.speaker.SOUND(440);
    t.m.clock.DELAY(10);
    EXPECT_TRUE(fs::is_empty(t.dir()));
}

TEST(HeadlessBackend, WaitingForAKeyAfterTheScriptEndsStopsTheRun) {
    test::TestMachine t(headless("wait 700\nkey q\n"));
    Machine& m = t.m;
    EXPECT_EQ(m.keyboard.READKEY(), 'q');
    // The buffer is empty and the script has nothing left, so this read could never return. The
    // run ends at once, with the clock still at 700 ms.
    const ProgramEnd end = program_end_of([&m] { m.keyboard.READKEY(); });
    EXPECT_EQ(end.exit_code, 66);
    EXPECT_EQ(end.diagnostic, "script: input script ended while the game waits for a key");
    EXPECT_EQ(t.m.backend.now(), 700 * MS);
}

TEST(HeadlessBackend, AGameThatNeverAsksForAKeyStopsAnHourAfterTheScript) {
    const std::pair<const char*, std::function<void(Machine&)>> loops[] = {
        {"polling",
         [](Machine& m) {
             // The guard keeps READKEY from blocking, which would end the run with the other
             // diagnostic, for a game waiting on a key.
             if (m.keyboard.KEYPRESSED()) {
                 m.keyboard.READKEY();
             }
         }},
        {"delays", [](Machine& m) { m.clock.DELAY(100); }},
    };
    for (const auto& [name, step_of_loop] : loops) {
        // Named again: clang 14 cannot capture a structured binding.
        const auto& step = step_of_loop;
        // The trailing wait belongs to the script, so the hour counts from 100 + 400 = 500 ms and
        // not from the key at 100 ms.
        test::TestMachine t(headless("wait 100\nkey x\nwait 400\n"));
        Machine& m = t.m;
        const ProgramEnd end = program_end_of([&] {
            for (;;) {
                step(m);
            }
        });
        EXPECT_EQ(end.exit_code, 66) << name;
        EXPECT_EQ(end.diagnostic,
                  "script: input script ended an hour ago, and the game asks for no key")
            << name;
        EXPECT_EQ(t.m.backend.now(), 500 * MS + HOUR) << name;
    }
}

TEST(HeadlessBackend, AFailedCaptureWriteIsARuntimeErrorNamingTheFile) {
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    // Each case pairs a capture file with the action that first writes to it: a tone for the log,
    // a delay reaching the shot at 5 ms for the picture.
    const std::pair<const char*, std::function<void(Machine&)>> writes[] = {
        {"sound.log", [](Machine& m) { m.speaker.SOUND(440); }},
        {"full.png", [](Machine& m) { m.clock.DELAY(5); }},
    };
    for (const auto& [file_of_case, write_of_case] : writes) {
        // Named again: clang 14 cannot capture a structured binding.
        const char* file = file_of_case;
        const auto& write = write_of_case;
        test::TestMachine t({.headless = true,
                             .script = "wait 5\nshot full\n",
                             .captures = true,
                             .before_start = [file](const fs::path& dir) {
                                 // The link must be in place before the backend starts, so that
                                 // opening the capture leads to /dev/full, a device that fails
                                 // writes with "no space left".
                                 fs::create_directory(dir / "captures");
                                 fs::create_symlink("/dev/full", dir / "captures" / file);
                             }});
        const ProgramEnd end = program_end_of([&] { write(t.m); });
        EXPECT_EQ(end.exit_code, 101) << file;
        EXPECT_EQ(end.diagnostic, "Runtime error 101: " + (t.captures() / file).string() +
                                      ": No space left on device");
    }
}

TEST(HeadlessBackend, ACaptureDirectoryThatCannotBeMadeIsARuntimeError) {
    test::TempDir dir;
    const fs::path file = dir.path() / "plain-file";
    // A regular file stands where a parent directory is needed, so creating "captures" below it
    // fails. The temporary stream closes at the end of the statement, leaving the file on disk.
    std::ofstream(file) << "x";
    const ProgramEnd end = program_end_of(
        [&] { make_headless_backend({.script_name = "s", .capture_dir = file / "captures"}); });
    EXPECT_EQ(end.exit_code, 3);
    EXPECT_EQ(end.diagnostic,
              "Runtime error 3: " + (file / "captures").string() + ": Not a directory");
}

// A little program whose screen and sound follow the keys and their times;
// its captures one.png, two.png and sound.log.
std::vector<std::string> run_little_program() {
    // The ten characters typed at 1300 ms need at least 30 ms of delays in the loop below, so shot
    // two at 1320 falls while they are still being drawn.
    test::TestMachine t({.headless = true,
                         .script = "wait 300\nkey a b Up\nshot one\nwait 1000\ntype Hallo Welt\n"
                                   "wait 20\nshot two\nwait 5\nkey Esc\n",
                         .captures = true,
                         .graphics = true});
    Machine& m = t.m;
    const ProgramEnd end = program_end_of([&m] {
        // Nothing in the loop leaves it; the run ends when READKEY finds the script used up. Up
        // passes through twice, as 0 and as its scan code.
        for (int x = 0;; x += 7) {
            const int key = m.keyboard.READKEY();
            m.graphics.SETFILLSTYLE(SOLIDFILL, key % 16);
            m.graphics.BAR(x, key, x + 30, key + 40);
            m.graphics.SETPALETTE(key % 16, key % 64);
            m.speaker.SOUND(100 + key * 7);
            m.clock.DELAY(3);
            m.speaker.NOSOUND();
        }
    });
    EXPECT_EQ(end.exit_code, 66);
    std::vector<std::string> captures;
    for (const char* file : {"one.png", "two.png", "sound.log"}) {
        captures.push_back(test::read_file(t.captures() / file));
        EXPECT_FALSE(captures.back().empty()) << file;
    }
    return captures;
}

TEST(HeadlessBackend, TheSameScriptGivesByteIdenticalCaptures) {
    const std::vector<std::string> first = run_little_program();
    // The second call builds a fresh machine, so equal bytes mean that nothing from real time or
    // the earlier run gets into the captures.
    EXPECT_EQ(first, run_little_program());
    // Guards against a hollow pass, in which the shots match between runs only because the screen
    // never changes.
    EXPECT_NE(first[0], first[1]) << "the two shots differ";
}

}  // namespace
}  // namespace keluma
