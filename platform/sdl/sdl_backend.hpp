#pragma once

#include <cstdint>
#include <memory>

#include "platform/backend.hpp"
#include "platform/time.hpp"

namespace keluma {

// A frame shown in the window.
struct PresentedFrame {
    std::uint64_t generation = 0;  // of the screen shown
    Micros at = 0;                 // backend time when it was shown
    std::uint64_t count = 0;       // frames shown so far
};

// The real window, keyboard and audio device.
class SdlBackend : public Backend {
public:
    // The frame shown last, by which the next one is paced.
    virtual PresentedFrame last_presented() const = 0;
};

std::unique_ptr<SdlBackend> make_sdl_backend();

}  // namespace keluma
