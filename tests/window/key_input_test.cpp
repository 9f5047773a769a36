/*
 * Feeds hand-made SDL events through KeyInput and checks which keystrokes reach the machine's
 * keyboard, with time under the test's control. The helpers down(), up() and text() hand each
 * event over together with the clock, and typed() empties the keyboard to show what arrived. A
 * character takes two events in order, the key press and then its text, while arrows, Enter and
 * the like need only the press. The clock's driver lets time pass without waiting, so until()
 * plays through seconds of a held key at once.
 */
#include "platform/sdl/key_input.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/test_machine.hpp"

namespace keluma {
namespace {

constexpr Micros MS = MICROS_PER_MS;

SDL_Event key_event(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE,
                    Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    // The state follows from the type, so the two cannot contradict each other.
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event text_event(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The event was zeroed and the last byte is left out of the copy, so the text stays terminated
    // even if a long string is cut.
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    return event;
}

// A clock on which time passes at once.
struct AtOnce : ClockDriver {
    // Reports the end of the stretch as the time reached, without sleeping.
    Passage let_pass(const Stretch& stretch) override { return {stretch.to, false}; }
    void take_in() override {}
    void shoot(const std::string&) override {}
};

// The window's events through KeyInput onto the clock and into the
// machine's keyboard.
class KeyInputTest : public ::testing::Test {
protected:
    // The body runs after all members are built, so the clock and the keyboard both exist here.
    KeyInputTest() { clock.attach(keyboard); }

    void down(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        input.handle(key_event(SDL_KEYDOWN, scancode, sym, mod, repeat), clock);
    }
    void up(SDL_Scancode scancode, SDL_Keycode sym) {
        input.handle(key_event(SDL_KEYUP, scancode, sym), clock);
    }
    void text(const char* utf8) { input.handle(text_event(utf8), clock); }
    // The time moves on to `at`; the held key's repeats are typed.
    void until(Micros at) { clock.wait_until(at); }
    // Reading takes the keys out, so each call returns only what came since the last one, and an
    // empty vector if nothing did.
    std::vector<Keystroke> typed() {
        std::vector<Keystroke> keys;
        while (keyboard.buffered() > 0) {
            keys.push_back(keyboard.read_keystroke());
        }
        return keys;
    }

    // The order of these members matters: keyboard refers into t and clock takes driver, so t and
    // driver must be built first and destroyed last.
    test::TestMachine t;
    Keyboard& keyboard = t.m.keyboard;
    AtOnce driver;
    VirtualClock clock{driver, {}};
    KeyInput input;
};

TEST_F(KeyInputTest, KeysThatTypeNoTextGiveThePcsCodes) {
    const struct {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        Uint16 mod;
        Keystroke key;
    } cases[] = {
        {SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, keys::UP},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, keys::DOWN},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, keys::LEFT},
        {SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, keys::RIGHT},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, keys::ESCAPE},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, keys::ENTER},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, keys::ENTER},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, keys::BACKSPACE},
        // The keypad's digits with Num Lock off are its arrows.
        {SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, keys::UP},
        {SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NONE, keys::DOWN},
        {SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NONE, keys::LEFT},
        {SDL_SCANCODE_KP_6, SDLK_KP_6, KMOD_NONE, keys::RIGHT},
    };
    for (const auto& c : cases) {
        down(c.scancode, c.sym, c.mod);
        up(c.scancode, c.sym);
        // Read after the release, so this also shows that letting go of a key types nothing.
        EXPECT_EQ(typed(), std::vector<Keystroke>{c.key}) << SDL_GetScancodeName(c.scancode);
    }
}

TEST_F(KeyInputTest, CharactersComeFromTheTextTheLayoutTypes) {
    down(SDL_SCANCODE_A, SDLK_a);
    EXPECT_EQ(keyboard.buffered(), 0u) << "the key alone types nothing yet";
    text("a");
    up(SDL_SCANCODE_A, SDLK_a);
    // A German layout: the key left of Return types an umlaut.
    down(SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE);
    // The text decides, not the key's symbol: SDLK_QUOTE came with the press, yet the umlaut is
    // expected, as byte 0x84 of code page 437.
    text("ä");
    up(SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE);
    // With Num Lock on the keypad types its digit.
    down(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM);
    text("8");
    up(SDL_SCANCODE_KP_8, SDLK_KP_8);
    // Shift alone types nothing.
    down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT);
    down(SDL_SCANCODE_H, SDLK_h, KMOD_LSHIFT);
    text("H");
    EXPECT_EQ(typed(),
              (std::vector<Keystroke>{keystroke_for_character('a'), keystroke_for_character(0x84),
                                      keystroke_for_character('8'), keystroke_for_character('H')}));
}

TEST_F(KeyInputTest, AHeldKeyRepeatsByOurOwnTypematicNotBySystemRepeats) {
    down(SDL_SCANCODE_RIGHT, SDLK_RIGHT);
    // The system's own repeats are ignored, the text ones with them.
    until(300 * MS);
    down(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, 1);
    // The one keystroke is the press itself; the event marked as a repeat adds none.
    EXPECT_EQ(typed().size(), 1u);
    until(499 * MS);
    EXPECT_EQ(keyboard.buffered(), 0u);
    until(500 * MS);
    EXPECT_EQ(typed(), std::vector<Keystroke>{keys::RIGHT});
    until(850 * MS);
    // After the first repeat at 500 ms one follows every 100 ms, so by 850 ms those of 600, 700
    // and 800 ms have come.
    EXPECT_EQ(typed(), (std::vector<Keystroke>{keys::RIGHT, keys::RIGHT, keys::RIGHT}));
    up(SDL_SCANCODE_RIGHT, SDLK_RIGHT);
    until(2000 * MS);
    EXPECT_EQ(keyboard.buffered(), 0u) << "released";

    down(SDL_SCANCODE_X, SDLK_x);
    text("x");
    down(SDL_SCANCODE_X, SDLK_x, KMOD_NONE, 1);
    text("x");
    until(2600 * MS);
    EXPECT_EQ(typed(), std::vector<Keystroke>(3, keystroke_for_character('x')))
        << "the press, and repeats at 2500 and 2600 ms";
}

TEST_F(KeyInputTest, AnotherKeyOrLosingTheKeyboardEndsTheRepeat) {
    down(SDL_SCANCODE_UP, SDLK_UP);
    down(SDL_SCANCODE_Q, SDLK_q);
    text("q");
    until(1000 * MS);
    // Seven are the press of Q and six repeats, at 500, 600 and so on up to 1000 ms. The arrow
    // appears once, in front, because the press of Q ended its repeat.
    std::vector<Keystroke> expected(7, keystroke_for_character('q'));  // repeats from 500 ms
    expected.insert(expected.begin(), keys::UP);
    EXPECT_EQ(typed(), expected);
    // Releasing the earlier key leaves the later one held.
    up(SDL_SCANCODE_UP, SDLK_UP);
    until(1100 * MS);
    // The one keystroke is the repeat due at 1100 ms.
    EXPECT_EQ(typed().size(), 1u);

    // Q has had no key-up event, so without this call it would go on repeating until 3000 ms.
    input.release_all(clock);
    until(3000 * MS);
    EXPECT_EQ(keyboard.buffered(), 0u);
}

}  // namespace
}  // namespace keluma
