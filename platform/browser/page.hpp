#pragma once

#include <cstdint>

// What the page (page_imports.js) does for the browser backend.
extern "C" {
// The page's own controls, as bits of keluma_page_controls().
enum PageControl {
    PAGE_PAUSED = 1,   // its Pause, or the tab is hidden
    PAGE_MUTED = 2,    // its sound is off
    PAGE_CLOSING = 4,  // the tab is closed, reloaded or left
};
// The controls now; the page learns the machine time, in milliseconds.
int keluma_page_controls(double machine_ms);
// The game reads a line of at most `max_chars` characters (-1: it has read it).
void keluma_page_line_input(int max_chars);
// Lets the page run for `ms` milliseconds, or until a key event or a
// gamepad arrives; the program sleeps meanwhile.
void keluma_page_sleep(int ms);
// Lets the page paint what it was shown; the program sleeps until it has,
// or until a key event or a gamepad arrives.
void keluma_page_paint();
// Shows `count` rows from row `top` of `rgba` (SCREEN_WIDTH x SCREEN_HEIGHT,
// 4 bytes a pixel) on the canvas.
void keluma_page_show(const std::uint8_t* rgba, int top, int count);
// The graphics screen is shown (1) or the text of the terminal (0).
void keluma_page_screen(int shown);
// Whether the game now waits for a key (1) or runs (0); the page shows it.
void keluma_page_waiting(int waiting);
// The game is about to open or create one of its files: the page keeps
// them in its storage when the program next sleeps.
void keluma_page_files_used();
// The program has come to its end.
void keluma_page_ended();
// The state of the gamepads, PAD_VALUES numbers each (see page_gamepads.cpp),
// for up to `max_pads` pads; the number of pads written.
int keluma_page_gamepads(float* values, int max_pads);
// The loudspeaker changes to `hz` (0: silence) at page time `at` (in
// microseconds of the page's clock).
void keluma_page_sound_change(double at, int hz);
// The loudspeaker's sound is known up to page time `until`.
void keluma_page_sound_known(double until);
}
