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

// The whole nine-level game, played by the player that reads the game's
// state, on the headless clock: virtual seconds per real second.
Figure measure_whole_game();

// CPU use of the SDL build during an attempt in which no key is pressed;
// empty when there is no display.
std::vector<Figure> measure_window_attempt();

}  // namespace keluma::bench
