#pragma once

namespace keluma {

// The screen as an EGA monitor shows it: 4:3.
constexpr int MONITOR_WIDTH = 640;
constexpr int MONITOR_HEIGHT = 480;

// How many times the monitor's 640 x 480 the window is made.
struct WindowScale {
    int scale = 1;
    bool lowered = false;  // less than was asked, which the desktop would not hold
};

// For the scale `asked` (0: none asked) and a desktop whose usable area is
// `usable_width` x `usable_height` (0 x 0: unknown): the scale asked, down
// to the most the area holds; without one asked, the most that leaves a
// tenth of it to spare. Never below 1.
WindowScale fitting_window_scale(int asked, int usable_width, int usable_height);

// The same for the desktop of SDL's first display, where the window opens;
// a scale lowered to fit is said on standard error.
int window_scale_on_desktop(int asked);

}  // namespace keluma
