#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/backend.hpp"

namespace keluma {

// Headless runs: no window, no audio device, a virtual clock that starts at
// 12:00:00.00 and moves only while the game waits, keys from a script,
// screenshots and a loudspeaker log in a capture directory.
struct HeadlessOptions {
    std::string script;                   // the script's text
    std::string script_name = "script";   // named in messages about it
    std::filesystem::path capture_dir;    // empty: captures are not written
};

std::unique_ptr<Backend> make_headless_backend(HeadlessOptions options);

}  // namespace keluma
