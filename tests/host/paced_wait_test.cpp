#include "platform/host/paced_wait.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace keluma {
namespace {

constexpr Micros MS = MICROS_PER_MS;

// A backend's side of the paced wait on a real clock of its own: sleeps
// pass at once, input arrives at a set real time, and it wants to wake
// every frame.
class FakeHooks final : public PacedWait::Hooks {
public:
    Micros real = 0;
    Micros input_arrives = NEVER;
    Micros frame = NEVER;
    Micros late = 0;  // how much later than asked a sleep comes back
    // With vertical sync: a frame, shown once per refresh as the game draws
    // one in each wait, holds the backend until the display's next refresh.
    Micros refresh = 0;
    Micros shown_at = -MICROS_PER_SECOND;
    std::vector<Micros> turns;
    int sleeps = 0;

    Micros real_now() const override { return real; }
    void keep_up(const Stretch&, Micros at, bool) override {
        turns.push_back(at);
        if (refresh > 0 && real >= shown_at + refresh) {
            real = (real / refresh + 1) * refresh;
            shown_at = real;
        }
    }
    bool input_waiting() override { return real >= input_arrives; }
    Micros next_wake(Micros at) const override { return frame == NEVER ? NEVER : at + frame; }
    void sleep_until(Micros until, bool) override {
        real = std::max(real, std::min(until, input_arrives) + late);
        ++sleeps;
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

// Sleeps that come back late: a chain of 1 ms waits keeps its length as a
// whole, and no wait ends before real time has come to its end.
TEST(PacedWait, AChainOfShortWaitsDoesNotAddUpTheLatenessOfSleeps) {
    FakeHooks hooks;
    hooks.real = 1000 * MS;
    hooks.late = 80;
    PacedWait wait(hooks, 1000 * MS);
    for (Micros t = 0; t < 300 * MS; t += MS) {
        wait.let_pass({t, t + MS, t + MS, false});
        EXPECT_GE(hooks.real, 1000 * MS + t + MS) << t;
    }
    EXPECT_LE(hooks.real, 1300 * MS + hooks.late);
    // A wait begun late by the game's work keeps that lag.
    hooks.real += 5 * MS;
    wait.let_pass({300 * MS, 310 * MS, 301 * MS, false});
    EXPECT_GE(hooks.real, 1315 * MS);
}

// A poll of the game, 1 ms at a time, with a lead: machine time runs at
// most the lead ahead of real time, never behind it, and the backend
// sleeps once per lead; a key is taken at the poll's moment, with no wait
// for real time to come there.
TEST(PacedWait, PollsWithALeadSleepOncePerLeadAndTakeInputAtOnce) {
    constexpr Micros LEAD = 33 * MS;
    FakeHooks hooks;
    hooks.real = 1000 * MS;
    PacedWait wait(hooks, 1000 * MS);
    wait.pacing() = Pacing(1000 * MS, LEAD, LEAD);
    Micros machine = 0;
    for (; machine < 330 * MS; machine += MS) {
        wait.let_pass({machine, machine + MS, machine + MS, true});
        ASSERT_LE(1000 * MS + machine + MS, hooks.real + LEAD + MS) << machine;
        ASSERT_GE(1000 * MS + machine + MS, hooks.real) << machine;
    }
    EXPECT_LE(hooks.sleeps, 11);
    hooks.input_arrives = hooks.real;
    const Micros real = hooks.real;
    Passage passage{};
    for (; !passage.input_waiting; machine += MS) {
        passage = wait.let_pass({machine, machine + MS, machine + MS, true});
    }
    EXPECT_EQ(passage.reached, machine) << "at the poll's first moment";
    EXPECT_LE(hooks.real, real + MS) << "no sleep for the key beyond the poll's millisecond";
}

// Frames held back until the next refresh take real time from the waits
// they come in: machine time falls behind by no more than the lag a wait
// keeps and one refresh, however long the game goes on.
TEST(PacedWait, FramesHeldBackByVerticalSyncDoNotSlowTheClock) {
    FakeHooks hooks;
    hooks.real = 1000 * MS;
    hooks.refresh = MICROS_PER_SECOND / 60;
    PacedWait wait(hooks, 1000 * MS);
    for (Micros t = 0; t < 5000 * MS; t += 5 * MS) {
        wait.let_pass({t, t + 5 * MS, t + MS, false});
        ASSERT_GE(hooks.real, 1000 * MS + t + 5 * MS) << t;
        ASSERT_LE(hooks.real, 1000 * MS + t + 5 * MS + Pacing::KEPT_LAG + hooks.refresh) << t;
    }
}

}  // namespace
}  // namespace keluma
