/*
 * Writes RGB images as PNG files, either over an existing file or under the first free numbered
 * name. Both ways open a stream and hand it to one helper that closes it on success and failure
 * alike, so the callers must not close it again. Failures are returned, and an empty optional
 * means success.
 */
#include "platform/host/capture/png_file.hpp"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace keluma {

namespace {

constexpr int MOST_NUMBERED = 999;

std::optional<WriteFailure> failure_of(int error_number) {
    return WriteFailure{error_number, std::strerror(error_number)};
}

// Writes and closes `stream`.
std::optional<WriteFailure> write_png_to(std::FILE* stream, const RgbImage& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // Cleared so that a number found after a failed write comes from that write, and saved below
    // before fclose can change it.
    errno = 0;
    const bool written =
        png_image_write_to_stdio(&png, stream, 0, image.rgb.data(), 0, nullptr) != 0;
    const int write_errno = errno;
    // Closing flushes what is still buffered, so a full disk may show up only here.
    if (std::fclose(stream) != 0) {
        return failure_of(errno);
    }
    if (!written) {
        return write_errno != 0 ? failure_of(write_errno) : WriteFailure{0, png.message};
    }
    return std::nullopt;
}

}  // namespace

std::optional<WriteFailure> write_png(const std::filesystem::path& file, const RgbImage& image) {
    std::FILE* stream = std::fopen(file.c_str(), "wb");
    if (stream == nullptr) {
        return failure_of(errno);
    }
    return write_png_to(stream, image);
}

NewPicture write_new_png(const std::filesystem::path& folder, const std::string& stem,
                         const RgbImage& image) {
    for (int number = 1; number <= MOST_NUMBERED; ++number) {
        const std::string name = number == 1 ? stem : stem + "-" + std::to_string(number);
        const std::filesystem::path file = folder / (name + ".png");
        // O_EXCL makes the test for a free name and the creation one step. A name already taken,
        // even by a symbolic link, gives EEXIST and the next number is tried.
        const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno == EEXIST) {
            continue;
        }
        if (descriptor < 0) {
            return {file, failure_of(errno)};
        }
        std::FILE* stream = ::fdopen(descriptor, "wb");
        if (stream == nullptr) {
            const int error = errno;
            ::close(descriptor);
            return {file, failure_of(error)};
        }
        std::optional<WriteFailure> failure = write_png_to(stream, image);
        // The file was created by this call, so removing the incomplete picture can't destroy an
        // earlier one.
        if (failure) {
            ::unlink(file.c_str());
        }
        return {file, std::move(failure)};
    }
    return {folder / (stem + ".png"), failure_of(EEXIST)};
}

}  // namespace keluma
