/*
 * Checks how the machine's clock turns microseconds into BIOS ticks and ticks into a time of day.
 * The free functions are tested on tables of numbers; the Clock runs on a fake backend, whose time
 * moves on by DELAY or by setting its fields. The time of day is derived from the tick count, so
 * it is as coarse as a tick, about 54.9 ms, and both start again at midnight. The 16-bit count
 * also wraps within the day, which is why deadlines are compared with tick_passed.
 */
#include "platform/machine/clock.hpp"

#include <gtest/gtest.h>

#include "tests/support/test_machine.hpp"

namespace keluma {
namespace {

using test::TestMachine;

constexpr Micros at(int hours, int minutes, int seconds, int hundredths = 0) {
    // The 60LL makes the whole product 64 bits wide; noon alone is 43,200,000,000 microseconds,
    // too much for a 32-bit int.
    return ((hours * 60LL + minutes) * 60 + seconds) * MICROS_PER_SECOND +
           hundredths * (MICROS_PER_SECOND / 100);
}

TEST(TickPassed, ComparesAcrossTheSixteenBitWrap) {
    struct Case {
        std::uint16_t ticks, deadline;
        bool passed;
    };
    // What counts is the distance from deadline to ticks modulo 65536: 1 to 32767 means passed.
    // Ticks 3 with deadline 65530 are 9 past it; equal values have not passed, and at 32768 the
    // deadline counts as still ahead.
    const Case cases[] = {
        {0, 65535, true},  {3, 65530, true}, {5, 10, false},        {10, 5, true},
        {7, 7, false},     {0, 0, false},    {65535, 65535, false}, {65530, 3, false},
        {65535, 0, false}, {32767, 0, true}, {32768, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tick_passed(c.ticks, c.deadline), c.passed)
            << "ticks " << c.ticks << ", deadline " << c.deadline;
    }
}

TEST(TicksSinceMidnight, CountsTheBiosDayInWholeTicks) {
    struct Case {
        Micros time_of_day;
        std::uint32_t ticks;
    };
    const Case cases[] = {
        {0, 0},
        {54925, 0},  // the first tick ends after 54925.4 microseconds
        {54926, 1},
        {MICROS_PER_SECOND, 18},
        {at(12, 0, 0), 786520},
        {at(23, 59, 59, 99), 1573039},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ticks_since_midnight(c.time_of_day), c.ticks) << c.time_of_day;
    }
}

TEST(Clock, StartsAtNoonWithTheLowSixteenBitsOfTheTickCount) {
    TestMachine t;
    EXPECT_EQ(t.m.clock.ticks(), 786520 % 65536);
    const TimeOfDay noon = t.m.clock.time_of_day();
    EXPECT_EQ(noon, (TimeOfDay{12, 0, 0, 0}));
}

TEST(Clock, DelayAdvancesTheClockExactly) {
    TestMachine t;
    Clock& clock = t.m.clock;
    for (int i = 0; i < 300; ++i) {
        clock.DELAY(1);
    }
    EXPECT_EQ(clock.now(), 300 * MICROS_PER_MS);
    clock.DELAY(0);
    EXPECT_EQ(clock.now(), 300 * MICROS_PER_MS);
    clock.DELAY(61'239);
    // 12:01:01.539 is tick 787640, which began at 12:01:01.51.
    const TimeOfDay time = clock.time_of_day();
    EXPECT_EQ(time, (TimeOfDay{12, 1, 1, 51}));
}

TEST(Clock, TicksRiseEighteenTimesASecondAndWrapAtSixteenBits) {
    TestMachine t;
    Clock& clock = t.m.clock;
    const std::uint16_t start = clock.ticks();
    clock.DELAY(10'000);
    EXPECT_EQ(static_cast<std::uint16_t>(clock.ticks() - start), 182);

    // 0:59:59 is tick 65525. One second later the full count is 65543, which leaves 7 in sixteen
    // bits. The deadline 65533 lies before the wrap, and 7 is 10 ticks past it.
    t.fake().clock = 0;
    t.fake().time_of_day_at_start = at(0, 59, 59);
    const std::uint16_t before = clock.ticks();
    EXPECT_EQ(before, 65525);
    clock.DELAY(1000);
    EXPECT_EQ(clock.ticks(), 7);
    EXPECT_TRUE(tick_passed(clock.ticks(), before + 8));
}

TEST(Clock, TimeOfDayRunsOverMidnight) {
    TestMachine t;
    t.fake().time_of_day_at_start = at(23, 59, 59, 99);
    // The 20 ms lead to 10 ms past midnight, still within tick 0, so the hundredths read 0 and not
    // 1.
    t.m.clock.DELAY(20);
    const TimeOfDay time = t.m.clock.time_of_day();
    EXPECT_EQ(time, (TimeOfDay{0, 0, 0, 0}));
    EXPECT_EQ(t.m.clock.ticks(), 0);
}

TEST(TimeOfDayAtTick, CountsWholeHundredthsOfTheTicksSinceMidnight) {
    struct Case {
        std::uint32_t ticks;
        TimeOfDay time;
    };
    // Hundredths are cut off, not rounded: 18 ticks last 0.9887 seconds and read as 98.
    const Case cases[] = {
        {0, {0, 0, 0, 0}},  {1, {0, 0, 0, 5}},       {18, {0, 0, 0, 98}},
        {19, {0, 0, 1, 4}}, {786520, {12, 0, 0, 0}}, {TICKS_PER_DAY - 1, {23, 59, 59, 94}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(time_of_day_at_tick(c.ticks), c.time) << c.ticks;
    }
}

// The random generator is seeded from the time of day: however often the
// game polls, the seeds follow the ticks.
TEST(Clock, TheTimeOfDayMovesOnlyWithTheTicks) {
    TestMachine t;
    Clock& clock = t.m.clock;
    std::uint16_t tick = clock.ticks();
    TimeOfDay time = clock.time_of_day();
    int steps = 0;
    for (int ms = 0; ms < 2000; ++ms) {
        clock.DELAY(1);
        const TimeOfDay now = clock.time_of_day();
        if (clock.ticks() == tick) {
            ASSERT_EQ(now, time) << ms;
            continue;
        }
        // Minutes can be left out because the run covers only the first two seconds after noon. A
        // tick lasts 5.49 hundredths, so cutting off gives steps of 5 or 6.
        const int step =
            (now.seconds * 100 + now.hundredths) - (time.seconds * 100 + time.hundredths);
        EXPECT_TRUE(step == 5 || step == 6) << ms << ": " << step;
        tick = clock.ticks();
        time = now;
        ++steps;
    }
    // 2000 ms hold 36.4 ticks.
    EXPECT_EQ(steps, 36);
}

}  // namespace
}  // namespace keluma
