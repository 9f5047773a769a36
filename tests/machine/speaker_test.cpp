/*
 * Checks the tone changes that reach a fake backend, each recorded with its time in microseconds.
 * The fixture takes speaker, clock and recorded list from one TestMachine, so DELAY moves the
 * times of the changes after it. A beep lasts 40 ms at 880 Hz, and the tests show which changes
 * sound at once and which wait for its end.
 */
#include "platform/machine/speaker.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/test_machine.hpp"

namespace keluma {
namespace {

using test::FakeBackend;
using test::TestMachine;
using Tone = FakeBackend::Tone;

constexpr Micros ms(Micros count) { return count * MICROS_PER_MS; }

class SpeakerTest : public ::testing::Test {
protected:
    // Must stay the first member: the references below bind into it, and members are initialized
    // in order of declaration.
    TestMachine t;
    Speaker& speaker = t.m.speaker;
    Clock& clock = t.m.clock;
    std::vector<Tone>& tones = t.fake().tones;
};

TEST_F(SpeakerTest, SoundAndNosoundChangeTheToneNow) {
    speaker.SOUND(440);
    clock.DELAY(100);
    speaker.SOUND(523);
    EXPECT_EQ(speaker.current_hz(), 523);
    clock.DELAY(50);
    speaker.NOSOUND();
    EXPECT_EQ(speaker.current_hz(), 0);
    EXPECT_EQ(tones, (std::vector<Tone>{{0, 440}, {ms(100), 523}, {ms(150), 0}}));
}

TEST_F(SpeakerTest, BeepReturnsToTheGamesTone) {
    speaker.SOUND(440);
    clock.DELAY(10);
    speaker.beep();
    EXPECT_EQ(speaker.current_hz(), 440);
    EXPECT_EQ(tones, (std::vector<Tone>{{0, 440}, {ms(10), 880}, {ms(50), 440}}));
}

TEST_F(SpeakerTest, ToneChangesDuringABeepWaitForItsEnd) {
    speaker.beep();
    clock.DELAY(10);
    speaker.SOUND(660);
    clock.DELAY(10);
    speaker.beep();  // still beeping: nothing new
    speaker.NOSOUND();
    clock.DELAY(100);
    speaker.SOUND(330);
    clock.DELAY(5);
    speaker.beep();
    // beep does not advance the clock. SOUND at 10 ms and NOSOUND at 20 ms both land at 40 ms in
    // call order, after the beep's own return to silence, so 660 Hz is replaced at the same
    // instant.
    EXPECT_EQ(tones, (std::vector<Tone>{{0, 880},
                                        {ms(40), 0},
                                        {ms(40), 660},
                                        {ms(40), 0},
                                        {ms(120), 330},
                                        {ms(125), 880},
                                        {ms(165), 330}}));
}

TEST(SpeakerFrequency, IsWhatTheTimerDivisorProduces) {
    struct Case {
        int hz;
        double produced;
    };
    // 1193182 / 440 is 2711.8, cut to 2711. For 18 Hz the quotient 66287 is held at 65535, and for
    // 1193183 Hz it is 0, which means silence.
    const Case cases[] = {
        {0, 0.0},
        {-5, 0.0},
        {440, 1193182.0 / 2711},
        {1000, 1193182.0 / 1193},
        {19, 1193182.0 / 62799},
        {18, 1193182.0 / 65535},  // the divisor cannot exceed 16 bits
        {1, 1193182.0 / 65535},
        {1193182, 1193182.0},
        {1193183, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(speaker_frequency(c.hz), c.produced) << c.hz << " Hz";
    }
}

}  // namespace
}  // namespace keluma
