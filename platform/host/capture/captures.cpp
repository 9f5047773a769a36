/*
 * Makes the directory for a run's captures, opens the two sound files in it and writes shots
 * beside them as PNG files. Failures end in a runtime error that carries the path concerned.
 */
#include "platform/host/capture/captures.hpp"

#include <system_error>
#include <utility>

#include "platform/host/capture/png_file.hpp"
#include "platform/host/capture/screen_image.hpp"
#include "platform/machine/program_end.hpp"

namespace keluma {

namespace {

const std::filesystem::path& made(const std::filesystem::path& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        runtime_error(runtime_error_number(error, PATH_NOT_FOUND), directory.string(),
                      error.message());
    }
    return directory;
}

}  // namespace

// The order of the members counts: `directory_` is set first because made() reads it, and made()
// runs before either sound file is opened in it.
Captures::Captures(std::filesystem::path directory)
    : directory_(std::move(directory)),
      sound_log_(made(directory_) / "sound.log"),
      sound_wav_(directory_ / "sound.wav") {}

void Captures::shot(const Graphics& graphics, const std::string& name) {
    const std::filesystem::path file = directory_ / (name + ".png");
    if (const std::optional<WriteFailure> failure = write_png(file, screen_image(graphics))) {
        // Number 0 means that the system gave no reason, so the PNG library's own words are passed
        // on.
        if (failure->error_number != 0) {
            runtime_error_from_errno(failure->error_number, file.string(), WRITE_FAILED);
        }
        runtime_error(WRITE_FAILED, file.string(), failure->reason);
    }
}

}  // namespace keluma
