/*
 * Checks the keyboard buffer as a program sees it through KEYPRESSED and READKEY, along with the
 * table of scan codes and the timing of key repeat. A fake backend stands in for the real keys,
 * clock and speaker: keys are put straight into the buffer with type(), handed over as already
 * arrived, or queued to come while the keyboard waits. Its clock moves only when told to or when
 * the keyboard idles, so time and tones can be compared exactly. Typematic is tested by itself
 * with times passed in.
 */
#include "platform/machine/keyboard.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/test_machine.hpp"

namespace keluma {
namespace {

using test::FakeBackend;
using test::TestMachine;
using Tone = FakeBackend::Tone;

class KeyboardTest : public ::testing::Test {
protected:
    // Comes first because the two references below are bound to parts of it.
    TestMachine t;
    FakeBackend& backend = t.fake();
    Keyboard& keyboard = t.m.keyboard;

    // Asks KEYPRESSED before each read, so READKEY is not left waiting on an empty buffer. The
    // last, unsuccessful poll may let the fake clock move on.
    std::vector<int> read_all() {
        std::vector<int> codes;
        while (keyboard.KEYPRESSED()) {
            codes.push_back(keyboard.READKEY());
        }
        return codes;
    }
};

TEST_F(KeyboardTest, ExtendedKeyGivesZeroThenItsScanCode) {
    keyboard.type(keys::UP);
    keyboard.type(keystroke_for_character('a'));
    keyboard.type(keys::LEFT);
    keyboard.type(keys::ESCAPE);
    EXPECT_EQ(read_all(), (std::vector<int>{0, 72, 'a', 0, 75, 27}));
}

TEST_F(KeyboardTest, PendingScanCodeCountsAsAWaitingKey) {
    keyboard.type(keys::DOWN);
    EXPECT_EQ(keyboard.READKEY(), 0);
    // The key has left the buffer but half of it is still to be read. KEYPRESSED must therefore
    // look at the pending scan code as well as the buffer, or a program would miss the 80.
    EXPECT_EQ(keyboard.buffered(), 0u);
    EXPECT_TRUE(keyboard.KEYPRESSED());
    EXPECT_EQ(keyboard.READKEY(), 80);
    EXPECT_FALSE(keyboard.KEYPRESSED());
}

TEST_F(KeyboardTest, SixteenthKeyIsDroppedWithABeep) {
    backend.clock = 5 * MICROS_PER_MS;
    for (int i = 0; i < 16; ++i) {
        keyboard.type(keystroke_for_character(static_cast<std::uint8_t>('a' + i)));
    }
    EXPECT_EQ(keyboard.buffered(), Keyboard::CAPACITY);
    // The beep is two entries, the tone and then frequency 0 to end it. The keys are 'a' to 'p';
    // the buffer holds 15, so the newest one, 'p', is lost and 'o' is the last.
    EXPECT_EQ(backend.tones, (std::vector<Tone>{{5 * MICROS_PER_MS, Speaker::BEEP_HZ},
                                                {5 * MICROS_PER_MS + Speaker::BEEP_LENGTH, 0}}));
    const std::vector<int> codes = read_all();
    ASSERT_EQ(codes.size(), 15u);
    EXPECT_EQ(codes.front(), 'a');
    EXPECT_EQ(codes.back(), 'o');
}

TEST_F(KeyboardTest, FlushDropsTypedAndArrivedKeysButKeepsThePendingScanCode) {
    keyboard.type(keys::RIGHT);
    keyboard.type(keystroke_for_character('x'));
    ASSERT_EQ(keyboard.READKEY(), 0);
    backend.arrived.push_back(keystroke_for_character('y'));
    // At this point 77 is pending, 'x' is buffered and 'y' has arrived but not been fetched.
    // Dropping the 77 would leave the program with a 0 whose second half never comes.
    keyboard.flush();
    EXPECT_EQ(keyboard.buffered(), 0u);
    EXPECT_EQ(read_all(), (std::vector<int>{77}));
    EXPECT_FALSE(keyboard.KEYPRESSED());
}

TEST_F(KeyboardTest, FlushWithNothingTypedChangesNothing) {
    keyboard.flush();
    EXPECT_FALSE(keyboard.KEYPRESSED());
    keyboard.type(keys::ENTER);
    EXPECT_EQ(read_all(), (std::vector<int>{13}));
}

TEST_F(KeyboardTest, PollingLetsTimePassOnlyWhileNothingWaits) {
    // Polls in a row: the second of each pair is the same moment as the
    // first one's end.
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(keyboard.KEYPRESSED());
    }
    // Six polls make three pairs, and only the first of each pair idles. A loop that polls twice
    // per round thus loses one slice of time, not two.
    EXPECT_EQ(backend.idles, 3);
    EXPECT_EQ(backend.clock, 3 * FakeBackend::IDLE_SLICE);

    // Time passed between two polls: each lets a moment pass.
    for (int i = 0; i < 2; ++i) {
        t.m.clock.DELAY(1);
        EXPECT_FALSE(keyboard.KEYPRESSED());
    }
    EXPECT_EQ(backend.idles, 5);

    // A key that comes while a poll idles is that poll's key.
    t.m.clock.DELAY(1);
    backend.arrived.push_back(keys::ESCAPE);
    EXPECT_TRUE(keyboard.KEYPRESSED());
    // The count rises, so the poll found nothing, idled and then took the key that had arrived,
    // instead of answering false.
    EXPECT_EQ(backend.idles, 6);
    EXPECT_TRUE(keyboard.KEYPRESSED());
    EXPECT_EQ(backend.idles, 6) << "a waiting key costs no time";

    // A poll that found a key opens a pair too: after it and its second,
    // the next poll waits again.
    keyboard.READKEY();
    EXPECT_FALSE(keyboard.KEYPRESSED());
    EXPECT_EQ(backend.idles, 7);
    EXPECT_FALSE(keyboard.KEYPRESSED());
    EXPECT_EQ(backend.idles, 7);
}

TEST_F(KeyboardTest, ReadkeyBlocksUntilAKeyIsTyped) {
    backend.typing = {keystroke_for_character('q'), keys::UP};
    // Fetches a single key and leaves it in the buffer; the second one is fetched later by READKEY
    // itself.
    keyboard.wait_for_key();
    EXPECT_EQ(keyboard.buffered(), 1u);
    EXPECT_EQ(keyboard.READKEY(), 'q');
    EXPECT_EQ(keyboard.READKEY(), 0);
    EXPECT_EQ(keyboard.READKEY(), 72);
    EXPECT_TRUE(backend.typing.empty());
}

TEST_F(KeyboardTest, UmlautIsReadAsItsCodePageCode) {
    for (const std::uint8_t umlaut : {0x84, 0x94, 0x81, 0x8E, 0x99, 0x9A, 0xE1}) {
        keyboard.type(keystroke_for_character(umlaut));
        // One read is enough: the code is not 0, so no scan code follows.
        EXPECT_EQ(keyboard.READKEY(), umlaut);
        EXPECT_FALSE(keyboard.KEYPRESSED());
    }
}

TEST(KeystrokeForCharacter, UsesThePcScanCodes) {
    struct Case {
        std::uint8_t character;
        std::uint8_t scan;
    };
    // Shifted and plain characters share a key and so a scan code, as with '1' and '!'. Characters
    // without a key of their own here, such as the umlauts, get scan code 0 but keep their
    // character.
    const Case cases[] = {
        {'a', 0x1E}, {'A', 0x1E}, {'q', 0x10},  {'P', 0x19}, {'z', 0x2C},  {'m', 0x32},
        {'1', 0x02}, {'!', 0x02}, {'9', 0x0A},  {'0', 0x0B}, {'-', 0x0C},  {'=', 0x0D},
        {'?', 0x35}, {',', 0x33}, {'\'', 0x28}, {'`', 0x29}, {'\\', 0x2B}, {' ', 0x39},
        {13, 28},    {27, 1},     {8, 14},      {0x84, 0},   {0xE1, 0},    {0x7F, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keystroke_for_character(c.character), (Keystroke{c.character, c.scan}))
            << "character " << int{c.character};
    }
    EXPECT_EQ(keystroke_for_character(13), keys::ENTER);
    EXPECT_EQ(keystroke_for_character(27), keys::ESCAPE);
    EXPECT_EQ(keystroke_for_character(8), keys::BACKSPACE);
}

TEST(Typematic, RepeatsAfterHalfASecondThenTenTimesASecond) {
    Typematic typematic;
    EXPECT_EQ(typematic.next_repeat(), std::nullopt);
    // Not a round number, so the test would notice repeats counted from the clock's zero instead
    // of from the press.
    const Micros pressed = 1234;
    typematic.press(keys::LEFT, pressed);
    EXPECT_EQ(typematic.held(), keys::LEFT);
    EXPECT_EQ(typematic.next_repeat(), pressed + 500 * MICROS_PER_MS);

    EXPECT_EQ(typematic.repeats_due(pressed + 499 * MICROS_PER_MS), 0);
    EXPECT_EQ(typematic.repeats_due(pressed + 500 * MICROS_PER_MS), 1);
    EXPECT_EQ(typematic.repeats_due(pressed + 500 * MICROS_PER_MS), 0);
    EXPECT_EQ(typematic.repeats_due(pressed + 599 * MICROS_PER_MS), 0);
    // Repeats fall at 500, 600, 700 and so on after the press. The one at 500 was handed out
    // above, so 600, 700 and 800 are due now and 900 is next. Each call uses up what it returns.
    EXPECT_EQ(typematic.repeats_due(pressed + 830 * MICROS_PER_MS), 3);
    EXPECT_EQ(typematic.next_repeat(), pressed + 900 * MICROS_PER_MS);

    typematic.release();
    EXPECT_EQ(typematic.held(), std::nullopt);
    EXPECT_EQ(typematic.repeats_due(pressed + 5000 * MICROS_PER_MS), 0);

    typematic.press(keys::UP, pressed + 6000 * MICROS_PER_MS);
    // The half second starts anew with this press: only 400 ms have passed, so nothing is due.
    EXPECT_EQ(typematic.repeats_due(pressed + 6400 * MICROS_PER_MS), 0);
}

}  // namespace
}  // namespace keluma
