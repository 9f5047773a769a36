#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine/square_wave.hpp"
#include "platform/machine/time.hpp"

namespace keluma {

// The loudspeaker as a WAV file, 48 kHz, mono, 16-bit: rendered by the
// window's band-limited renderer, each change at the sample of its machine
// time. The samples up to a change are written when it comes, the header
// kept up to date, so that a run that ends anyhow leaves a whole file; at
// the close the sound after the last change follows for TAIL.
class SoundWav {
public:
    static constexpr int SAMPLE_RATE = 48000;
    static constexpr Micros TAIL = 100 * MICROS_PER_MS;

    explicit SoundWav(const std::filesystem::path& file);
    ~SoundWav();
    SoundWav(const SoundWav&) = delete;
    SoundWav& operator=(const SoundWav&) = delete;

    void tone_change(Micros at, int hz);

    // The sample position of machine time `at`.
    static double sample_at(Micros at) {
        return static_cast<double>(at) * SAMPLE_RATE / MICROS_PER_SECOND;
    }

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    // Renders and writes the samples before `end`; false on a failed write.
    bool write_until(std::int64_t end);
    bool write_header();
    [[noreturn]] void fail() const;

    std::string name_;
    std::unique_ptr<std::FILE, Closer> file_;
    SquareWaveRenderer renderer_{SAMPLE_RATE};
    std::int64_t written_ = 0;  // samples
    Micros last_change_ = 0;
    std::vector<float> rendered_;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace keluma
