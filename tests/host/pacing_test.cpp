/*
 * Checks the arithmetic that ties machine time to real time, with no clock and no sleeping. A
 * Pacing is built from its origin, the real time at which machine time 0 stands, and is then given
 * stretches and real times as plain numbers. Asking for deadlines and input moments leaves it
 * unchanged, while forget_lag and hold move the origin, so the calls of the last test build on
 * each other.
 */
#include "platform/host/pacing.hpp"

#include <gtest/gtest.h>

namespace keluma {
namespace {

constexpr Micros MS = MICROS_PER_MS;

TEST(Pacing, MachineTimeNeverRunsAheadOfRealTime) {
    // Machine time 0 stands at real time 1000 ms.
    const Pacing pacing(1000 * MS);
    struct Case {
        const char* what;
        Stretch stretch;
        Micros real;
        Micros deadline;
    };
    // Lag is how far real time is past the start of the stretch. A wait begun at 1015 ms instead
    // of 1010 ms is 5 ms late and ends at 1025 ms, not 1020 ms.
    const Case cases[] = {
        {"a wait on time ends when it asks",
         {10 * MS, 20 * MS, 11 * MS, false},
         1010 * MS,
         1020 * MS},
        {"a wait begun late keeps its length",
         {10 * MS, 20 * MS, 11 * MS, false},
         1015 * MS,
         1025 * MS},
        {"a lag beyond the kept one is caught up",
         {10 * MS, 20 * MS, 11 * MS, false},
         1010 * MS + Pacing::KEPT_LAG + 30 * MS,
         1020 * MS + Pacing::KEPT_LAG},
        {"a wait begun early ends on time",
         {10 * MS, 20 * MS, 11 * MS, false},
         1002 * MS,
         1020 * MS},
        {"a poll ahead sleeps on past its end",
         {10 * MS, 11 * MS, 11 * MS, true},
         1010 * MS,
         1011 * MS + Pacing::POLL_LAG},
        {"a poll behind passes at once", {10 * MS, 11 * MS, 11 * MS, true}, 1013 * MS, 1011 * MS},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pacing.deadline(c.stretch, c.real), c.deadline) << c.what;
        EXPECT_GE(pacing.deadline(c.stretch, c.real), pacing.real_of(c.stretch.to)) << c.what;
    }
}

TEST(Pacing, PollsWithALeadRunAheadOfRealTimeAndSleepUntilItCatchesUp) {
    constexpr Micros LEAD = 33 * MS;
    // Machine time 0 stands at real time 1000 ms.
    const Pacing pacing(1000 * MS, LEAD, LEAD);
    // The poll ends at 1011 ms real time; less the lead of 33 ms that is 978 ms, already past at
    // 1010 ms. For the next poll 1044 - 33 = 1011 ms is still to come, so the deadline is the full
    // 1044 ms and one sleep wins back the whole lead.
    EXPECT_EQ(pacing.deadline({10 * MS, 11 * MS, 11 * MS, true}, 1010 * MS), 978 * MS)
        << "within the lead: at once";
    EXPECT_EQ(pacing.deadline({43 * MS, 44 * MS, 44 * MS, true}, 1010 * MS), 1044 * MS)
        << "beyond it: until real time has come to its end";
    EXPECT_EQ(pacing.deadline({10 * MS, 20 * MS, 11 * MS, false}, 1005 * MS), 1020 * MS)
        << "a wait keeps to real time";
    EXPECT_EQ(pacing.input_real_of(44 * MS), 1011 * MS);
    EXPECT_EQ(Pacing(1000 * MS).input_real_of(44 * MS), 1044 * MS);
}

TEST(Pacing, InputComesAtAWholeMillisecondOnTheStretch) {
    const Pacing pacing(1000 * MS);
    const Stretch wait{10 * MS, 40 * MS, 11 * MS, false};
    EXPECT_EQ(pacing.input_moment(wait, 1025 * MS + 700), 25 * MS);
    // Rounding down would give 10 ms, which lies before the stretch's first moment for input, 11
    // ms.
    EXPECT_EQ(pacing.input_moment(wait, 1010 * MS + 300), 11 * MS) << "not at a moment seen";
    EXPECT_EQ(pacing.input_moment(wait, 1090 * MS), 40 * MS) << "not beyond the stretch";
}

TEST(Pacing, ALongLagIsForgottenAndAPauseHeldOff) {
    Pacing pacing(1000 * MS);
    pacing.forget_lag(10 * MS, 1060 * MS);
    EXPECT_EQ(pacing.origin(), 1000 * MS) << "a lag under 100 ms is kept";
    // The lag is now 5000 ms. The origin moves from 1000 ms to 5900 ms, which leaves a lag of 100
    // ms.
    pacing.forget_lag(10 * MS, 1000 * MS + 10 * MS + 5000 * MS);
    EXPECT_EQ(pacing.machine_at(1000 * MS + 10 * MS + 5000 * MS), 10 * MS + 100 * MS);
    pacing.forget_lag(10 * MS, 0);
    EXPECT_EQ(pacing.real_of(0), 5900 * MS) << "machine time ahead moves no origin back";

    pacing.hold(2000 * MS);
    EXPECT_EQ(pacing.real_of(0), 7900 * MS);
}

}  // namespace
}  // namespace keluma
