#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/host/capture/screen_image.hpp"

namespace keluma {

// Why a file could not be written: the system's error number (0 where it
// gave none) and the reason in words.
struct WriteFailure {
    int error_number = 0;
    std::string reason;
};

// Writes `image` as a PNG file, replacing one that is there.
std::optional<WriteFailure> write_png(const std::filesystem::path& file, const RgbImage& image);

// Writes `image` as a new PNG file STEM.png in `folder`, or STEM-2.png and
// on when that is taken; never over a file or through a link. The file
// written, or why none was.
struct NewPicture {
    std::filesystem::path file;
    std::optional<WriteFailure> failure;
};
NewPicture write_new_png(const std::filesystem::path& folder, const std::string& stem,
                         const RgbImage& image);

}  // namespace keluma
