/*
 * Checks how GamepadKeys turns successive pad states into keystrokes. A table gives each case as a
 * series of updates with a machine time, the state of the pad and the keys which that update must
 * add; one parameterized test plays the series through a single GamepadKeys, since presses and
 * repeats depend on the updates before. Separate tests cover the time of the next repeat and the
 * merging of two pads.
 */
#include "platform/gamepad.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace keluma {
namespace {

constexpr Micros MS = MICROS_PER_MS;

PadState dpad_up() { return {.up = true}; }
PadState dpad_left() { return {.left = true}; }
PadState stick(float x, float y) { return {.stick_x = x, .stick_y = y}; }

// The times within a case must rise, because repeats are counted from the time of the press.
struct Step {
    Micros at;
    PadState state;
    std::vector<Keystroke> typed;  // by this update
};

struct Case {
    std::string name;
    std::vector<Step> steps;
};

// The pads' states one after the other, each update at its machine time.
class GamepadKeysTest : public ::testing::TestWithParam<Case> {};

TEST_P(GamepadKeysTest, TypesTheKeysOfEachUpdate) {
    GamepadKeys pads;
    for (const Step& step : GetParam().steps) {
        // A fresh vector for each step, so that keys of an earlier update cannot hide a missing or
        // doubled one.
        std::vector<Keystroke> typed;
        pads.update(step.state, step.at, typed);
        EXPECT_EQ(typed, step.typed) << "at " << step.at / MS << " ms";
    }
}

// A held control repeats 500 ms after its press and then each 100 ms: pressed at 300 ms, LEFT
// comes again at 800 and 900. After a repeat at 600, an update at 900 owes those of 700, 800 and
// 900. A lean of exactly 0.5 already counts, and negative y is up.
const Case CASES[] = {
    {"ButtonsGiveReturnAndEscapeOncePerPress",
     {{0, {.a = true}, {keys::ENTER}},
      {10 * MS, {.a = true}, {}},
      {20 * MS, {}, {}},
      {30 * MS, {.start = true}, {keys::ENTER}},
      {40 * MS, {.b = true}, {keys::ESCAPE}},
      {50 * MS, {}, {}},
      {60 * MS, {.back = true}, {keys::ESCAPE}}}},
    {"HeldDirectionRepeatsLikeAHeldKey",
     {{0, dpad_up(), {keys::UP}},
      {499 * MS, dpad_up(), {}},
      {500 * MS, dpad_up(), {keys::UP}},
      {599 * MS, dpad_up(), {}},
      {600 * MS, dpad_up(), {keys::UP}},
      // An update late by three intervals catches up on the repeats.
      {900 * MS, dpad_up(), {keys::UP, keys::UP, keys::UP}},
      {950 * MS, {}, {}},
      {2000 * MS, {}, {}}}},
    {"TheControlPressedLastRepeats",
     {{0, dpad_up(), {keys::UP}},
      {300 * MS, {.up = true, .left = true}, {keys::LEFT}},
      {700 * MS, {.up = true, .left = true}, {}},
      {800 * MS, {.up = true, .left = true}, {keys::LEFT}},
      // Letting go of the other control leaves the repeat running.
      {850 * MS, dpad_left(), {}},
      {900 * MS, dpad_left(), {keys::LEFT}},
      {950 * MS, {.left = true, .right = true}, {keys::RIGHT}},
      // Letting go of the repeating one ends it, though another is held.
      {1000 * MS, dpad_left(), {}},
      {1600 * MS, dpad_left(), {}}}},
    {"StickLeansBeyondHalfWayAreArrows",
     {{0, stick(0.4f, -0.4f), {}},
      {10 * MS, stick(0.6f, 0), {keys::RIGHT}},
      {20 * MS, stick(0.3f, 0), {}},
      {30 * MS, stick(0, 0.9f), {keys::DOWN}},
      {40 * MS, stick(-1, 0.9f), {keys::LEFT}},
      {50 * MS, stick(0, -0.5f), {keys::UP}}}},
    {"StickAndDpadTogetherAreOneDirection",
     {{0, dpad_up(), {keys::UP}},
      {10 * MS, {.up = true, .stick_y = -1}, {}},
      {20 * MS, stick(0, -1), {}},
      {520 * MS, stick(0, -1), {keys::UP}}}},
};

// GoogleTest takes only letters, digits and underscores in these names and wants them unique,
// hence the case names without blanks.
INSTANTIATE_TEST_SUITE_P(Pads, GamepadKeysTest, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return info.param.name; });

TEST(GamepadKeys, NextRepeatIsWhenTheHeldControlRepeats) {
    GamepadKeys pads;
    std::vector<Keystroke> typed;
    EXPECT_EQ(pads.next_repeat(), std::nullopt);
    pads.update({.b = true}, 100 * MS, typed);
    EXPECT_EQ(pads.next_repeat(), 600 * MS);
    pads.update({.b = true}, 600 * MS, typed);
    EXPECT_EQ(pads.next_repeat(), 700 * MS);
    // Letting go cancels the repeat that was due at 700 ms.
    pads.update({}, 650 * MS, typed);
    EXPECT_EQ(pads.next_repeat(), std::nullopt);
}

TEST(PadState, TwoPadsTogetherHoldWhatEitherHolds) {
    const PadState both = PadState{.up = true, .stick_x = -0.2f, .a = true} |
                          PadState{.stick_x = 0.7f, .stick_y = 0.1f, .back = true};
    // Buttons are joined, but leans are not added: -0.2 and 0.7 give 0.7, not 0.5.
    EXPECT_EQ(both,
              (PadState{.up = true, .stick_x = 0.7f, .stick_y = 0.1f, .a = true, .back = true}));
}

}  // namespace
}  // namespace keluma
