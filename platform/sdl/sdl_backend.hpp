#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/backend.hpp"
#include "platform/host/file_keeping.hpp"
#include "platform/machine/time.hpp"

namespace keluma {

// A frame shown in the window.
struct PresentedFrame {
    std::uint64_t generation = 0;  // of the screen shown
    Micros at = 0;                 // real time when it was shown
    std::uint64_t count = 0;       // frames shown so far
};

struct SdlOptions {
    // Replays the script `script` instead of the player's keys; the game's
    // files are then written only in memory.
    bool replay = false;
    std::string script{};
    std::string script_name = "script";
    std::filesystem::path recording{};        // empty: nothing is recorded
    std::filesystem::path capture_dir{};      // empty: no captures
    std::filesystem::path pictures_folder{};  // of the screenshots; else the start folder
    std::filesystem::path start_folder{};     // where the program started; empty: "."
    bool fullscreen = false;                  // at the start
    int window_scale = 0;                     // times 640 x 480; 0: the most the desktop fits
    bool muted = false;                       // at the start
    // Told when the player switches full screen or the sound with the
    // window's keys.
    std::function<void(bool)> fullscreen_switched{};
    std::function<void(bool)> mute_switched{};
    bool report_drivers = false;  // a line on standard error names the renderer and the audio
    FileKeeping files{};  // beyond the game's directory; files not kept are said in the title
};

// The real window, keyboard and audio device, on the virtual clock paced
// to real time.
class SdlBackend : public Backend {
public:
    // The frame shown last, by which the next one is paced.
    virtual PresentedFrame last_presented() const = 0;
    // Real time, in microseconds since the backend started.
    virtual Micros real_now() const = 0;
};

std::unique_ptr<SdlBackend> make_sdl_backend(SdlOptions options = {});

}  // namespace keluma
