/*
 * Gathers what a run leaves behind in one folder: pictures of the screen, the two sound files and
 * whole files handed over as bytes. The constructor makes the folder before it opens the sound
 * files, and the later writes count on it being there. A write that fails ends the run with a
 * runtime error naming the path.
 */
#include "platform/host/capture/captures.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/host/capture/png_file.hpp"
#include "platform/host/capture/screen_image.hpp"
#include "platform/machine/opening_failure.hpp"
#include "platform/machine/program_end.hpp"

namespace keluma {

namespace {

// The capture folder, made when it is not there; the folders on the way
// must be (a missing one is error 3).
const std::filesystem::path& made(const std::filesystem::path& directory) {
    // EEXIST also comes when the name belongs to a plain file, so the check for a directory below
    // is still needed.
    if (::mkdir(directory.c_str(), 0777) != 0 && errno != EEXIST) {
        folder_failed(errno, directory, WRITE_FAILED);
    }
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) {
        folder_failed(ENOTDIR, directory, WRITE_FAILED);
    }
    return directory;
}

}  // namespace

// The folder is made inside the initialiser of sound_log_, which works because directory_ is
// declared before it and sound_wav_ after it.
Captures::Captures(std::filesystem::path directory)
    : directory_(std::move(directory)),
      sound_log_(made(directory_) / "sound.log"),
      sound_wav_(directory_ / "sound.wav") {}

void Captures::shot(const Graphics& graphics, const std::string& name) {
    const std::filesystem::path file = directory_ / (name + ".png");
    if (const std::optional<WriteFailure> failure = write_png(file, screen_image(graphics))) {
        if (failure->error_number != 0) {
            runtime_error_from_errno(failure->error_number, file.string(), WRITE_FAILED);
        }
        runtime_error(WRITE_FAILED, file.string(), failure->reason);
    }
}

void Captures::file(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = directory_ / name;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                         &std::fclose);
    // release() gives the stream up to this fclose, so the deleter does not close it again and a
    // failure to flush the last bytes is still noticed.
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
        std::fclose(file.release()) != 0) {
        runtime_error_from_errno(errno, path.string(), WRITE_FAILED);
    }
}

}  // namespace keluma
