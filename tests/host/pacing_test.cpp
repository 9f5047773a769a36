#include "platform/host/pacing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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
         1050 * MS,
         1040 * MS},
        {"a wait begun early ends on time",
         {10 * MS, 20 * MS, 11 * MS, false},
         1002 * MS,
         1020 * MS},
        {"a poll ahead sleeps on past its end",
         {10 * MS, 11 * MS, 11 * MS, true},
         1010 * MS,
         1017 * MS},
        {"a poll behind passes at once", {10 * MS, 11 * MS, 11 * MS, true}, 1013 * MS, 1011 * MS},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pacing.deadline(c.stretch, c.real), c.deadline) << c.what;
        EXPECT_GE(pacing.deadline(c.stretch, c.real), pacing.real_of(c.stretch.to)) << c.what;
    }
}

TEST(Pacing, InputComesAtAWholeMillisecondOnTheStretch) {
    const Pacing pacing(1000 * MS);
    const Stretch wait{10 * MS, 40 * MS, 11 * MS, false};
    EXPECT_EQ(pacing.input_moment(wait, 1025 * MS + 700), 25 * MS);
    EXPECT_EQ(pacing.input_moment(wait, 1010 * MS + 300), 11 * MS) << "not at a moment seen";
    EXPECT_EQ(pacing.input_moment(wait, 1090 * MS), 40 * MS) << "not beyond the stretch";
}

TEST(Pacing, ALongLagIsForgottenAndAPauseHeldOff) {
    Pacing pacing(1000 * MS);
    pacing.forget_lag(10 * MS, 1060 * MS);
    EXPECT_EQ(pacing.origin(), 1000 * MS) << "a lag under 100 ms is kept";
    pacing.forget_lag(10 * MS, 1000 * MS + 10 * MS + 5000 * MS);
    EXPECT_EQ(pacing.machine_at(1000 * MS + 10 * MS + 5000 * MS), 10 * MS + 100 * MS);
    pacing.forget_lag(10 * MS, 0);
    EXPECT_EQ(pacing.real_of(0), 5900 * MS) << "machine time ahead moves no origin back";

    pacing.hold(2000 * MS);
    EXPECT_EQ(pacing.real_of(0), 7900 * MS);
}

// A backend's side of the paced wait on a real clock of its own: sleeps
// pass at once, input arrives at a set real time, and it wants to wake
// every frame.
class FakeHooks final : public PacedWait::Hooks {
public:
    Micros real = 0;
    Micros input_arrives = NEVER;
    Micros frame = NEVER;
    std::vector<Micros> turns;

    Micros real_now() const override { return real; }
    void keep_up(const Stretch&, Micros at, bool) override { turns.push_back(at); }
    bool input_waiting() override { return real >= input_arrives; }
    Micros next_wake(Micros at) const override { return frame == NEVER ? NEVER : at + frame; }
    void sleep_until(Micros until, bool) override {
        real = std::max(real, std::min(until, input_arrives));
    }
    void sleep_exactly_until(Micros until) override { real = std::max(real, until); }
};

TEST(PacedWait, MovesAsRealTimeAllowsAndEndsForInput) {
    struct Case {
        const char* what;
        Stretch stretch;
        Micros real;           // when the wait starts
        Micros input_arrives;  // real time
        Passage passage;
        Micros real_after;
    };
    // Machine time 0 stands at real time 1000 ms.
    const Case cases[] = {
        {"a wait ends when real time comes to its end",
         {10 * MS, 20 * MS, 11 * MS, false},
         1010 * MS,
         NEVER,
         {20 * MS, false},
         1020 * MS},
        {"input ends it at its whole millisecond",
         {10 * MS, 40 * MS, 11 * MS, false},
         1010 * MS,
         1015 * MS + 400,
         {15 * MS, true},
         1015 * MS + 400},
        {"input waiting at once waits for the first moment it may come at",
         {10 * MS, 40 * MS, 11 * MS, false},
         1010 * MS + 300,
         0,
         {11 * MS, true},
         1011 * MS},
        {"a wait for input lasts until it comes",
         {10 * MS, NEVER, 11 * MS, false},
         1010 * MS,
         1500 * MS,
         {500 * MS, true},
         1500 * MS},
        {"a late wait passes at once",
         {10 * MS, 20 * MS, 11 * MS, false},
         1200 * MS,
         NEVER,
         {20 * MS, false},
         1200 * MS},
    };
    for (const Case& c : cases) {
        FakeHooks hooks;
        hooks.real = c.real;
        hooks.input_arrives = c.input_arrives;
        PacedWait wait(hooks, 1000 * MS);
        const Passage passage = wait.let_pass(c.stretch);
        EXPECT_EQ(passage.reached, c.passage.reached) << c.what;
        EXPECT_EQ(passage.input_waiting, c.passage.input_waiting) << c.what;
        EXPECT_EQ(hooks.real, c.real_after) << c.what;
    }
}

TEST(PacedWait, WakesWhenTheBackendWantsToAndOnceMoreAtTheEnd) {
    FakeHooks hooks;
    hooks.real = 1000 * MS;
    hooks.frame = 16 * MS;
    PacedWait wait(hooks, 1000 * MS);
    wait.let_pass({0, 100 * MS, MS, false});
    ASSERT_FALSE(hooks.turns.empty());
    EXPECT_EQ(hooks.turns.front(), 1000 * MS);
    EXPECT_EQ(hooks.turns.back(), 1100 * MS) << "the backend keeps up when the wait ends";
    for (std::size_t i = 1; i < hooks.turns.size(); ++i) {
        EXPECT_LE(hooks.turns[i] - hooks.turns[i - 1], 16 * MS) << i;
    }
}

}  // namespace
}  // namespace keluma
