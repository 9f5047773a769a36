#pragma once

#include <ctime>
#include <string>

namespace keluma {

// What the window's title tells beside the game's name.
struct WindowState {
    bool paused = false;
    bool muted = false;
    std::string message;   // for a moment, such as where a screenshot went
    std::string replay{};  // the replay's time line, while a recording replays
    std::string note{};    // for the whole run, such as why the score is not kept
};

// "KELUMA", then " - Wiedergabe " and the replay's time line, " - PAUSE",
// " - Ton aus", the note and the message, as they apply; its own words are
// plain ASCII, which the window system takes in any locale.
std::string window_title(const WindowState& state);

// The name of a screenshot taken at the local time `taken`, without its
// ending: "keluma-YYYYMMDD-HHMMSS".
std::string screenshot_stem(const std::tm& taken);

}  // namespace keluma
