#pragma once

#include <memory>

#include "platform/backend.hpp"

namespace keluma {

// The SDL backend, or the headless one when KELUMA_VIDEO=headless (with its
// script from KELUMA_INPUT and its captures in KELUMA_CAPTURE).
std::unique_ptr<Backend> backend_from_environment();

}  // namespace keluma
