/*
 * Writes the loudspeaker's sound as a PCM file that grows with the tone changes. A change first
 * renders the samples before it with the old tone, then renews the header, and only then schedules
 * the new tone. `written_` counts the samples in the file; the header's sizes and the next stretch
 * to render both follow from it.
 */
#include "platform/host/capture/sound_wav.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>

#include "platform/machine/program_end.hpp"

namespace keluma {

namespace {

constexpr long HEADER_BYTES = 44;
// A tenth of a second at 48 kHz; it bounds the buffers however long a tone or silence lasts.
constexpr std::int64_t BLOCK = 4800;

void put16(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

// Low half first, since WAV numbers are little-endian: 48000 is stored as 80 BB 00 00.
void put32(std::uint8_t* at, std::uint32_t value) {
    put16(at, value);
    put16(at + 2, value >> 16);
}

}  // namespace

SoundWav::SoundWav(const std::filesystem::path& file)
    : name_(file.string()), file_(std::fopen(file.c_str(), "wb")) {
    // The first header counts no samples, but it leaves the stream behind its 44 bytes, where the
    // samples go.
    if (!file_ || !write_header()) {
        fail();
    }
}

// Best effort: a failure here has no one left to tell.
SoundWav::~SoundWav() {
    if (write_until(static_cast<std::int64_t>(std::ceil(sample_at(last_change_ + TAIL))))) {
        write_header();
    }
}

void SoundWav::tone_change(Micros at, int hz) {
    const double position = sample_at(at);
    // The sample that contains the change must wait until the change is scheduled. At 1010
    // microseconds the position is 48.48, so samples 0 to 47 are written now.
    if (!write_until(static_cast<std::int64_t>(std::floor(position))) || !write_header()) {
        fail();
    }
    renderer_.schedule(position, hz);
    last_change_ = at;
}

bool SoundWav::write_until(std::int64_t end) {
    while (written_ < end) {
        const auto count = static_cast<std::size_t>(std::min(end - written_, BLOCK));
        rendered_.resize(count);
        renderer_.render(rendered_.data(), count);
        bytes_.resize(2 * count);
        for (std::size_t i = 0; i < count; ++i) {
            // A band-limited wave can overshoot 1, which would not fit 16 bits after scaling.
            const float sample = std::clamp(rendered_[i], -1.0f, 1.0f);
            const auto value = static_cast<std::int16_t>(std::lround(sample * 32767.0f));
            put16(&bytes_[2 * i], static_cast<std::uint16_t>(value));
        }
        if (std::fwrite(bytes_.data(), 1, bytes_.size(), file_.get()) != bytes_.size()) {
            return false;
        }
        written_ += static_cast<std::int64_t>(count);
    }
    return true;
}

// RIFF, "fmt " for PCM, 1 channel, 16 bits, then "data" with the samples so
// far; the file stays positioned at its end.
bool SoundWav::write_header() {
    const auto data_bytes = static_cast<std::uint32_t>(2 * written_);
    std::array<std::uint8_t, HEADER_BYTES> header{'R', 'I', 'F', 'F', 0,   0,   0,   0,
                                                  'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    // The RIFF size leaves out its own first 8 bytes, hence 36 of the header's 44.
    put32(&header[4], 36 + data_bytes);
    put32(&header[16], 16);
    put16(&header[20], 1);
    put16(&header[22], 1);
    put32(&header[24], SAMPLE_RATE);
    put32(&header[28], 2 * SAMPLE_RATE);
    put16(&header[32], 2);
    put16(&header[34], 16);
    std::copy_n("data", 4, &header[36]);
    put32(&header[40], data_bytes);
    return std::fseek(file_.get(), 0, SEEK_SET) == 0 &&
           std::fwrite(header.data(), 1, header.size(), file_.get()) == header.size() &&
           std::fseek(file_.get(), 0, SEEK_END) == 0 && std::fflush(file_.get()) == 0;
}

void SoundWav::fail() const { runtime_error_from_errno(errno, name_, WRITE_FAILED); }

}  // namespace keluma
