#pragma once

#include <string>
#include <vector>

namespace keluma::bench {

struct Figure {
    std::string what;
    std::string value;
    std::string goal;
    bool met = false;
};

// CPU use while polling, key-to-frame latency and DELAY(1) accuracy of the
// SDL backend; empty when there is no display.
std::vector<Figure> measure_sdl();

// Virtual seconds per real second of the headless backend.
Figure measure_headless();

}  // namespace keluma::bench
