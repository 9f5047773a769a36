/*
 * Checks which keys steer the replay viewer and which events are held back for a moment of machine
 * time. Key events are made by hand and given to the viewer with the time fixed at 0, so no window
 * is needed. The results are read from the viewer's time line, its paused state and its count of
 * changes.
 */
#include "platform/sdl/replay_keys.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/host/virtual_clock.hpp"

namespace keluma {
namespace {

SDL_KeyboardEvent press(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_KeyboardEvent key{};
    key.type = SDL_KEYDOWN;
    key.state = SDL_PRESSED;
    key.repeat = repeat;
    key.keysym.sym = sym;
    key.keysym.mod = mod;
    return key;
}

// What the viewer shows after the keys: its line and whether it is paused.
std::string after(std::initializer_list<SDL_KeyboardEvent> keys) {
    // Each call gets a new viewer of one minute, so no sequence of keys affects the next, and the
    // position stays at 0:00.00.
    ReplayViewer viewer(60 * MICROS_PER_SECOND, VirtualClock::NOON);
    for (const SDL_KeyboardEvent& key : keys) {
        EXPECT_TRUE(press_replay_key(key, viewer, 0)) << SDL_GetKeyName(key.keysym.sym);
    }
    return viewer.time_line(0) + (viewer.paused() ? " paused" : "");
}

TEST(ReplayKeys, PauseAndF9PauseF5AndF6ChangeTheSpeedF7Steps) {
    EXPECT_EQ(after({press(SDLK_PAUSE)}), "0:00.00 / 1:00.00 x1 paused");
    EXPECT_EQ(after({press(SDLK_F9), press(SDLK_PAUSE)}), "0:00.00 / 1:00.00 x1");
    // Each F6 doubles the speed, from x1 through x2 to x4.
    EXPECT_EQ(after({press(SDLK_F6), press(SDLK_F6)}), "0:00.00 / 1:00.00 x4");
    // Shift does not block a key: F5 still halves x1 to x1/2.
    EXPECT_EQ(after({press(SDLK_F5, KMOD_SHIFT)}), "0:00.00 / 1:00.00 x1/2");
    EXPECT_EQ(after({press(SDLK_F7)}), "0:00.00 / 1:00.00 x1 paused");
    // The system's repeats of a held key change nothing, but for a step's.
    EXPECT_EQ(
        after({press(SDLK_F6), press(SDLK_F6, KMOD_NONE, 1), press(SDLK_PAUSE, KMOD_NONE, 1)}),
        "0:00.00 / 1:00.00 x2");
    // With the viewer paused and the time still 0, only the repeated F7 can bring what is
    // reachable above 0.
    ReplayViewer viewer(MICROS_PER_SECOND, VirtualClock::NOON);
    press_replay_key(press(SDLK_PAUSE), viewer, 0);
    press_replay_key(press(SDLK_F7, KMOD_NONE, 1), viewer, 0);
    EXPECT_GT(viewer.reachable(0), 0) << "a held F7 steps on";
}

TEST(ReplayKeys, NoKeyOfTheGameNorOneWithControlAltOrTheSystemKey) {
    ReplayViewer viewer(MICROS_PER_SECOND, VirtualClock::NOON);
    // F6, F7 and Pause work in the test above; here the modifier alone makes them refused.
    for (const SDL_KeyboardEvent& key :
         {press(SDLK_ESCAPE), press(SDLK_RETURN), press(SDLK_UP), press(SDLK_SPACE), press(SDLK_j),
          press(SDLK_8), press(SDLK_KP_PLUS), press(SDLK_F12), press(SDLK_F8, KMOD_LCTRL),
          press(SDLK_F6, KMOD_LCTRL), press(SDLK_F7, KMOD_RALT), press(SDLK_PAUSE, KMOD_LGUI)}) {
        EXPECT_FALSE(press_replay_key(key, viewer, 0)) << SDL_GetKeyName(key.keysym.sym);
    }
    // A refusal by itself would not show that the viewer was left alone, so the count of changes
    // must still be 0.
    EXPECT_EQ(viewer.changes(), 0U);
}

TEST(ReplayKeys, TheCloseEscapeAndF12WaitForAMomentOfMachineTime) {
    const auto event_of = [](Uint32 type) {
        SDL_Event event{};
        event.type = type;
        return event;
    };
    // The close and the exposure share one event type and differ only in the window event's own
    // code, so the type alone cannot decide.
    SDL_Event close = event_of(SDL_WINDOWEVENT);
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_Event exposed = event_of(SDL_WINDOWEVENT);
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    const auto key = [&event_of](SDL_Keycode sym) {
        SDL_Event event = event_of(SDL_KEYDOWN);
        // The key shares its storage with the event's type, which this assignment overwrites;
        // press() sets the same SDL_KEYDOWN, so the event stays valid.
        event.key = press(sym);
        return event;
    };
    EXPECT_TRUE(taken_in_at_a_moment(event_of(SDL_QUIT)));
    EXPECT_TRUE(taken_in_at_a_moment(close));
    EXPECT_TRUE(taken_in_at_a_moment(key(SDLK_ESCAPE)));
    EXPECT_TRUE(taken_in_at_a_moment(key(SDLK_F12)));
    EXPECT_FALSE(taken_in_at_a_moment(exposed));
    // Keys that steer the viewer are not held back, and neither is an ordinary letter.
    EXPECT_FALSE(taken_in_at_a_moment(key(SDLK_PAUSE)));
    EXPECT_FALSE(taken_in_at_a_moment(key(SDLK_F6)));
    EXPECT_FALSE(taken_in_at_a_moment(key(SDLK_a)));
}

}  // namespace
}  // namespace keluma
