/*
 * Decides without loading OpenGL whether the processor would draw it, first from an environment
 * variable and then from the extensions that the window's X server offers.
 */
#include "platform/sdl/opengl_in_software.hpp"

#include <SDL_syswm.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <string_view>

namespace keluma {

namespace {

// Whether a value of LIBGL_ALWAYS_SOFTWARE switches it on, as Mesa reads it.
bool switched_on(std::string_view value) {
    std::string lower;
    std::transform(value.begin(), value.end(), std::back_inserter(lower),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "1" || lower == "true" || lower == "yes" || lower == "y";
}

}  // namespace

bool opengl_known_in_software(SDL_Window* window) {
    const char* forced = SDL_getenv("LIBGL_ALWAYS_SOFTWARE");
    if (forced != nullptr && switched_on(forced)) {
        return true;
    }
    SDL_SysWMinfo info{};
    // SDL_GetWindowWMInfo needs the version of the structure filled in beforehand and fails
    // without it.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    // One of these present is enough for false; true needs all three missing. The three numbers
    // are only there because the call fills them in.
    for (const char* direct : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0;
        int first_event = 0;
        int first_error = 0;
        if (XQueryExtension(info.info.x11.display, direct, &opcode, &first_event, &first_error) !=
            False) {
            return false;
        }
    }
    return true;
}

}  // namespace keluma
