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

// The program as shipped, in the X session, played with XTest keys: the
// renderer it chose, its CPU use waiting for a key, in play without a key,
// walking and under the melody, and the time from a key to the changed
// pixels in the X server.
std::vector<Figure> measure_program();

}  // namespace keluma::bench
