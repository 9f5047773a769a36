#pragma once

#include <memory>

#include "platform/backend.hpp"

namespace keluma {

// The real window, keyboard and audio device.
std::unique_ptr<Backend> make_sdl_backend();

}  // namespace keluma
