#include "platform/sdl/gamepad_input.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/host/virtual_clock.hpp"
#include "tests/support/test_machine.hpp"

namespace keluma {
namespace {

constexpr Micros MS = MICROS_PER_MS;

// Pads that SDL's virtual joystick driver plugs in, with buttons and
// axes numbered as the game controller layer names them.
class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "KELUMA test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(index);
        EXPECT_NE(joystick_, nullptr) << SDL_GetError();
        id_ = SDL_JoystickInstanceID(joystick_);
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void button(SDL_GameControllerButton which, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, which, down ? 1 : 0);
    }
    void axis(SDL_GameControllerAxis which, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick_, which, value);
    }
    void unplug() {
        if (joystick_ != nullptr) {
            SDL_JoystickClose(joystick_);
            SDL_JoystickDetachVirtual(device_index());
            joystick_ = nullptr;
        }
    }

private:
    int device_index() const {
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id_) {
                return i;
            }
        }
        return -1;
    }

    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID id_ = -1;
};

// Time passes at once; nothing comes from outside.
class QuietDriver final : public ClockDriver {
public:
    Passage let_pass(const Stretch& stretch) override { return {stretch.to, false}; }
    void take_in() override {}
    void shoot(const std::string&) override {}
};

// The pads' events through GamepadInput onto the virtual clock and into the
// machine's keyboard, as the window's backend hands them over.
class GamepadInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        clock.attach(t.m.keyboard);
    }
    void TearDown() override {
        pad.reset();
        input.reset();
        SDL_Quit();
    }

    // Time moves on to `at`, typing the repeats due; then the events that
    // have come are handled.
    void until(Micros at) {
        clock.wait_until(at);
        SDL_PumpEvents();
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            if (const auto keys = input->handle(event)) {
                press_keys(*keys, clock);
            }
        }
    }
    std::vector<Keystroke> typed() {
        std::vector<Keystroke> keys;
        while (t.m.keyboard.buffered() > 0) {
            keys.push_back(t.m.keyboard.read_keystroke());
        }
        return keys;
    }
    void press(SDL_GameControllerButton button) {
        pad->button(button, true);
        until(clock.now() + MS);
        pad->button(button, false);
        until(clock.now() + MS);
    }

    test::TestMachine t;
    QuietDriver driver;
    VirtualClock clock{driver, InputScript{}};
    std::optional<GamepadInput> input{std::in_place};
    std::optional<VirtualPad> pad{std::in_place};
};

TEST_F(GamepadInputTest, ButtonsAndDpadGiveTheirKeys) {
    struct Case {
        SDL_GameControllerButton button;
        Keystroke key;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, keys::UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, keys::DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, keys::LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, keys::RIGHT},
        {SDL_CONTROLLER_BUTTON_A, keys::ENTER},
        {SDL_CONTROLLER_BUTTON_START, keys::ENTER},
        {SDL_CONTROLLER_BUTTON_B, keys::ESCAPE},
        {SDL_CONTROLLER_BUTTON_BACK, keys::ESCAPE},
    };
    until(0);
    for (const Case& c : cases) {
        press(c.button);
        EXPECT_EQ(typed(), std::vector<Keystroke>{c.key}) << "button " << c.button;
    }
    // Buttons with no key of their own.
    press(SDL_CONTROLLER_BUTTON_X);
    press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    EXPECT_EQ(typed(), std::vector<Keystroke>{});
}

TEST_F(GamepadInputTest, LeftStickIsTheArrowsAndAHeldDirectionRepeats) {
    until(0);
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    until(10 * MS);
    EXPECT_EQ(typed(), std::vector<Keystroke>{keys::RIGHT});
    until(510 * MS);
    until(610 * MS);
    EXPECT_EQ(typed(), (std::vector<Keystroke>{keys::RIGHT, keys::RIGHT}));
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad->axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    until(650 * MS);
    until(2000 * MS);
    // The press, and the repeats from 1150 ms on, ten a second.
    EXPECT_EQ(typed(), std::vector<Keystroke>(1 + 9, keys::UP));
}

TEST_F(GamepadInputTest, PadsArePluggedInAndOutWhileTheGameRuns) {
    // A held pad that goes stops repeating.
    until(0);
    pad->button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    until(MS);
    pad->unplug();
    until(2 * MS);
    until(1000 * MS);
    EXPECT_EQ(typed(), std::vector<Keystroke>{keys::DOWN});
    // One plugged in later counts as well.
    pad.emplace();
    until(1001 * MS);
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(typed(), std::vector<Keystroke>{keys::ESCAPE});
}

}  // namespace
}  // namespace keluma
