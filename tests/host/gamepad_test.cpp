/*
 * Checks how the states of game pads become keystrokes. Most cases stand in a table whose states
 * go into one GamepadKeys in turn; it remembers the state before, so the order of the steps
 * matters. The last test plays pad changes through a ClockDriver into a VirtualClock and reads the
 * keyboard buffer, to see presses, repeats and the letting go at their machine times.
 */
#include "platform/host/gamepad.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/virtual_clock.hpp"
#include "tests/support/test_machine.hpp"

namespace keluma {
namespace {

constexpr Micros MS = MICROS_PER_MS;

PadState up() { return {.up = true}; }
PadState stick(float x, float y) { return {.stick_x = x, .stick_y = y}; }

struct Step {
    PadState state;
    // First whether the held key is let go, then the keys pressed; {} means that nothing happens.
    PadKeys keys;
};

struct Case {
    std::string name;
    std::vector<Step> steps;
};

// The pads' states one after the other, and what each does to the keys.
class GamepadKeysTest : public ::testing::TestWithParam<Case> {};

TEST_P(GamepadKeysTest, EachChangePressesAndLetsGo) {
    GamepadKeys pads;
    int step = 0;
    for (const Step& s : GetParam().steps) {
        EXPECT_EQ(pads.update(s.state), s.keys) << "step " << step;
        ++step;
    }
}

// Going from start to b in one step gives {true, {ESCAPE}}, as the held control goes up while
// another goes down. Adding left to up gives {false, {LEFT}}: the new key takes over with no
// letting go. When up and a go down together, Enter is pressed last and is the held one, so losing
// a lets go. On the stick a negative y is up; 0.4 is not yet an arrow, -0.5 is one.
const Case CASES[] = {
    {"ButtonsAreReturnAndEscape",
     {{{.a = true}, {false, {keys::ENTER}}},
      {{.a = true}, {}},
      {{}, {true, {}}},
      {{.start = true}, {false, {keys::ENTER}}},
      {{.b = true}, {true, {keys::ESCAPE}}},
      {{}, {true, {}}},
      {{.back = true}, {false, {keys::ESCAPE}}}}},
    {"TheControlPressedLastIsHeld",
     {{up(), {false, {keys::UP}}},
      {{.up = true, .left = true}, {false, {keys::LEFT}}},
      // Letting go of the other control leaves the held key held.
      {{.left = true}, {}},
      {{.left = true, .right = true}, {false, {keys::RIGHT}}},
      // Letting go of the held one lets go, though another control is down.
      {{.left = true}, {true, {}}},
      {{}, {}}}},
    {"ControlsDownTogetherPressInOrder",
     {{{.up = true, .a = true}, {false, {keys::UP, keys::ENTER}}}, {{.up = true}, {true, {}}}}},
    {"StickLeansBeyondHalfWayAreArrows",
     {{stick(0.4f, -0.4f), {}},
      {stick(0.6f, 0), {false, {keys::RIGHT}}},
      {stick(0.55f, 0.1f), {}},
      {stick(0.3f, 0), {true, {}}},
      {stick(0, 0.9f), {false, {keys::DOWN}}},
      {stick(-1, 0.9f), {false, {keys::LEFT}}},
      {stick(0, -0.5f), {true, {keys::UP}}}}},
    {"StickAndDpadTogetherAreOneDirection",
     {{up(), {false, {keys::UP}}}, {{.up = true, .stick_y = -1}, {}}, {stick(0, -1), {}}}},
};

// The case names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Pads, GamepadKeysTest, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return info.param.name; });

TEST(GamepadKeys, OnlyControlsGoingUpOrDownAreChanges) {
    GamepadKeys pads;
    // Puts right down as the state to compare with. Leaning from 0.7 to 0.9 keeps it down and is
    // no change; 0.2 lets it go, and a new button is a change even with the stick held over.
    pads.update(stick(0.7f, 0.1f));
    EXPECT_FALSE(pads.changes(stick(0.9f, -0.2f)));
    EXPECT_TRUE(pads.changes(stick(0.2f, 0.1f)));
    EXPECT_TRUE(pads.changes({.stick_x = 0.7f, .a = true}));
}

TEST(PadState, TwoPadsTogetherHoldWhatEitherHolds) {
    // Buttons join by or; on each axis one lean remains, here 0.7 over -0.2 and 0.1 over 0.
    const PadState both = PadState{.up = true, .stick_x = -0.2f, .a = true} |
                          PadState{.stick_x = 0.7f, .stick_y = 0.1f, .back = true};
    EXPECT_EQ(both,
              (PadState{.up = true, .stick_x = 0.7f, .stick_y = 0.1f, .a = true, .back = true}));
}

// Pads that change at moments of machine time, taken in by the virtual
// clock as a backend takes in what arrives.
class PadsOnTheClock final : public ClockDriver {
public:
    explicit PadsOnTheClock(std::vector<std::pair<Micros, PadState>> changes)
        : changes_(std::move(changes)) {}

    // Lets time pass up to the next pad change if that falls into the stretch, and otherwise to
    // its end. It does not use the change up, so asking again gives the same answer until take_in
    // moves on.
    Passage let_pass(const Stretch& stretch) override {
        if (next_ < changes_.size()) {
            // A change due before input may arrive is put off: one at 100 ms with earliest_input
            // at 120 ms comes at 120 ms.
            const Micros at = std::max(changes_[next_].first, stretch.earliest_input);
            if (at <= stretch.to) {
                return {at, true};
            }
        }
        // With no change left an endless wait could not end, so the test fails instead of hanging.
        if (stretch.to == NEVER) {
            throw std::logic_error("a wait for a key that no pad brings");
        }
        return {stretch.to, false};
    }
    // Needs a change still to come, which let_pass has made sure of when it returns true.
    void take_in() override { press_keys(pads_.update(changes_[next_++].second), *clock); }
    void shoot(const std::string&) override {}

    // The clock's constructor takes this driver, so the pointer can only be set afterwards. It
    // must be set before time passes, as take_in follows it.
    VirtualClock* clock = nullptr;

private:
    std::vector<std::pair<Micros, PadState>> changes_;
    std::size_t next_ = 0;
    GamepadKeys pads_;
};

TEST(GamepadKeys, AHeldControlRepeatsOnTheVirtualClockLikeAHeldKey) {
    test::TestMachine t;
    PadsOnTheClock pads({{100 * MS, up()}, {1050 * MS, {}}, {2000 * MS, {.b = true}}});
    VirtualClock clock(pads, InputScript{});
    pads.clock = &clock;
    clock.attach(t.m.keyboard);
    // Empties the buffer, so each check sees only the keys since the one before.
    const auto typed = [&] {
        std::vector<Keystroke> keys;
        while (t.m.keyboard.buffered() > 0) {
            keys.push_back(t.m.keyboard.read_keystroke());
        }
        return keys;
    };
    // One millisecond short of the first repeat, due at 100 + 500 = 600 ms.
    clock.wait_until(599 * MS);
    EXPECT_EQ(typed(), std::vector<Keystroke>{keys::UP}) << "the press";
    clock.wait_until(600 * MS);
    EXPECT_EQ(typed(), std::vector<Keystroke>{keys::UP}) << "the first repeat, after 500 ms";
    // Repeats at 700, 800, 900 and 1000 ms make four; the next would be due at 1100 ms, after the
    // control has gone up at 1050.
    clock.wait_until(1049 * MS);
    EXPECT_EQ(typed(), std::vector<Keystroke>(4, keys::UP)) << "ten a second";
    clock.wait_until(1999 * MS);
    EXPECT_EQ(typed(), std::vector<Keystroke>{}) << "let go";
    // Has no end time of its own: it runs on from 1999 ms until b goes down at 2000.
    clock.wait_for_input();
    EXPECT_EQ(typed(), std::vector<Keystroke>{keys::ESCAPE});
    EXPECT_EQ(clock.now(), 2000 * MS);
}

}  // namespace
}  // namespace keluma
