#pragma once

#include <optional>

#include "platform/headless/headless_backend.hpp"

namespace keluma {

// The headless run that the environment asks for: KELUMA_VIDEO=headless,
// the script from the file named by KELUMA_INPUT (none: an empty script),
// captures into KELUMA_CAPTURE (none: no captures). Nothing when
// KELUMA_VIDEO is unset, empty or "sdl"; any other value stops with exit
// code 2, an unreadable script with the runtime error that names it.
std::optional<HeadlessOptions> headless_options_from_environment();

}  // namespace keluma
