#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "platform/host/capture/sound_log.hpp"
#include "platform/host/capture/sound_wav.hpp"
#include "platform/machine/time.hpp"

namespace keluma {

class Graphics;

// The capture directory of a run: the shots, NAME.png, the loudspeaker's
// log sound.log and its sound, sound.wav, and the game's files that a
// replay kept from its directory. The directory is made when it is
// missing; a failure stops with the runtime error that names it.
class Captures {
public:
    explicit Captures(std::filesystem::path directory);

    // The screen as it stands, NAME.png.
    void shot(const Graphics& graphics, const std::string& name);
    // A file of the game's as it was written, under its name.
    void file(const std::string& name, const std::string& bytes);
    void tone_change(Micros at, int hz) {
        sound_log_.write(at, hz);
        sound_wav_.tone_change(at, hz);
    }

private:
    std::filesystem::path directory_;
    SoundLog sound_log_;
    SoundWav sound_wav_;
};

// The captures in `directory`; none when it is empty.
inline std::optional<Captures> captures_in(std::filesystem::path directory) {
    if (directory.empty()) {
        return std::nullopt;
    }
    return std::optional<Captures>(std::in_place, std::move(directory));
}

}  // namespace keluma
