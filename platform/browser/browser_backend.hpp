#pragma once

#include <memory>
#include <string>

#include "platform/backend.hpp"

namespace keluma {

// The game in a web page: the screen on its canvas, the keys and gamepads
// of the page, the loudspeaker through its audio, machine time paced to
// real time on the virtual clock; every wait sleeps, so that the page runs.
// A script's keys are typed as in a headless run, besides the page's, and
// the clock starts at its time of day, or at noon; the unpaced clock moves
// as fast as the game lets it. Both for tests.
struct BrowserOptions {
    std::string script{};                // the script's text
    std::string script_name = "script";  // named in messages about it
    bool paced = true;
};

std::unique_ptr<Backend> make_browser_backend(BrowserOptions options);

}  // namespace keluma
