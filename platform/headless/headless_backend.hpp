#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/backend.hpp"
#include "platform/host/file_keeping.hpp"

namespace keluma {

// Headless runs: no window, no audio device, the virtual clock moving only
// while the game waits, from the script's time of day (12:00:00.00 unless
// it says), keys from a script, screenshots and a loudspeaker log in a
// capture directory, and a recording of the keys.
struct HeadlessOptions {
    std::string script{};                 // the script's text
    std::string script_name = "script";   // named in messages about it
    std::filesystem::path capture_dir{};  // empty: captures are not written
    std::filesystem::path recording{};    // empty: nothing is recorded
    // A replay: the game's files are written only in memory, and those it
    // writes go into the captures.
    bool replay = false;
    FileKeeping files{};  // beyond the game's directory
};

std::unique_ptr<Backend> make_headless_backend(HeadlessOptions options);

}  // namespace keluma
