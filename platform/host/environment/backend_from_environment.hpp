#pragma once

#include <memory>
#include <optional>

#include "platform/backend.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/sdl/sdl_backend.hpp"

namespace keluma {

// The one place that reads the KELUMA_* variables.

// The headless run that the environment asks for: KELUMA_VIDEO=headless,
// the script from the file named by KELUMA_INPUT (none: an empty script),
// captures into KELUMA_CAPTURE (none: no captures). Nothing when
// KELUMA_VIDEO is unset, empty or "sdl"; any other value stops with exit
// code 64, an unreadable script with the runtime error that names it.
std::optional<HeadlessOptions> headless_options_from_environment();

// Whether KELUMA_VIDEO asks for the headless backend (as above).
bool headless_from_environment();

// The window's run: the script of KELUMA_INPUT replayed, KELUMA_RECORD,
// KELUMA_CAPTURE as for headless runs; screenshots into the pictures folder
// that the XDG user directories name ($XDG_CONFIG_HOME/user-dirs.dirs,
// else ~/.config/user-dirs.dirs).
SdlOptions sdl_options_from_environment();

// The SDL backend, or the headless one that the environment asks for.
std::unique_ptr<Backend> backend_from_environment();

}  // namespace keluma
