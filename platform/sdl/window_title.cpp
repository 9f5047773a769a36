/*
 * Composes the title and the screenshot name from nothing but the values passed in; the title's
 * parts are appended in a fixed order, each bringing its own separator.
 */
#include "platform/sdl/window_title.hpp"

#include <cstdio>

namespace keluma {

std::string window_title(const WindowState& state) {
    std::string title = "KELUMA";
    if (!state.replay.empty()) {
        title += " - Wiedergabe " + state.replay;
    }
    if (state.paused) {
        title += " - PAUSE";
    }
    if (state.muted) {
        title += " - Ton aus";
    }
    if (!state.note.empty()) {
        title += " - " + state.note;
    }
    if (!state.message.empty()) {
        title += " - " + state.message;
    }
    return title;
}

std::string screenshot_stem(const std::tm& taken) {
    char stem[40];
    // tm_year counts from 1900 and tm_mon from 0; a four-digit year makes 22 characters, well
    // inside the buffer.
    std::snprintf(stem, sizeof stem, "keluma-%04d%02d%02d-%02d%02d%02d", taken.tm_year + 1900,
                  taken.tm_mon + 1, taken.tm_mday, taken.tm_hour, taken.tm_min, taken.tm_sec);
    return stem;
}

}  // namespace keluma
