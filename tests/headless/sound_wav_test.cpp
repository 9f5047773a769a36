/*
 * Plays one tone on a headless machine and checks the captured sound file, once sample by sample
 * against a SquareWaveRenderer and once by its spectrum. tone_run reads the file twice, during the
 * run and after it; wav_samples checks the header and turns the data into floats. The machine
 * counts time in microseconds, the renderer in samples, so the tests convert between them at 48
 * samples a millisecond.
 */
#include "platform/host/capture/sound_wav.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.hpp"
#include "platform/machine/machine.hpp"
#include "platform/machine/speaker.hpp"
#include "platform/machine/square_wave.hpp"
#include "tests/support/spectrum.hpp"
#include "tests/support/test_machine.hpp"
#include "tests/support/test_support.hpp"

namespace keluma {
namespace {

constexpr int RATE = 48000;

// Reads a little-endian number of up to four bytes, the last byte first: 80 BB 00 00 gives 0xBB80,
// which is 48000. The cast to an unsigned byte keeps bytes from 0x80 up from spreading their sign
// over the higher bits.
std::uint32_t le(const std::string& bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    // The test comes before the decrement, so the body sees size - 1 down to 0 although the index
    // is unsigned.
    for (std::size_t i = size; i-- > 0;) {
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    }
    return value;
}

// The samples of a 48 kHz mono 16-bit WAV file, scaled to -1..1; a failure
// of the test when it is anything else.
std::vector<float> wav_samples(const std::string& bytes) {
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own eight bytes, the data size below the whole header of 44.
    // tone_run also reads the file in mid-run, so both sizes must be right before the file is
    // finished.
    EXPECT_EQ(le(bytes, 4, 4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le(bytes, 20, 2), 1u) << "PCM";
    EXPECT_EQ(le(bytes, 22, 2), 1u) << "mono";
    EXPECT_EQ(le(bytes, 24, 4), 48000u);
    EXPECT_EQ(le(bytes, 34, 2), 16u);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(le(bytes, 40, 4), bytes.size() - 44);
    std::vector<float> samples;
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
        // The cast to 16 bits brings the sign back: 0xFFFF is -1, not 65535.
        samples.push_back(static_cast<float>(static_cast<std::int16_t>(le(bytes, at, 2))) /
                          32767.0f);
    }
    return samples;
}

// A headless run with captures: a key at 100.013 ms, then the tone `hz`
// for a second, then silence. The sound file while the run went on and
// after it.
struct ToneRun {
    std::vector<float> running;
    std::vector<float> ended;
};

ToneRun tone_run(int hz) {
    test::TempDir dir;
    ToneRun run;
    {
        const std::unique_ptr<Backend> backend =
            make_headless_backend({.script = "wait 100.013\nkey a\n", .capture_dir = dir.path()});
        std::ostringstream out;
        std::istringstream in;
        Machine m(*backend, out, in);
        // Waits for the scripted key, which puts the start of the tone between two samples.
        m.keyboard.READKEY();
        m.speaker.SOUND(hz);
        m.clock.DELAY(1000);
        m.speaker.NOSOUND();
        run.running = wav_samples(test::read_file(dir.path() / "sound.wav"));
        m.clock.DELAY(5000);
    }
    // Read only after the block has destroyed the machine and the backend, so this is the file in
    // its final state.
    run.ended = wav_samples(test::read_file(dir.path() / "sound.wav"));
    return run;
}

TEST(SoundWav, TheWindowsRendererWithEachChangeAtTheSampleOfItsMachineTime) {
    const ToneRun run = tone_run(7000);
    // 100.013 ms and 1100.013 ms are samples 4800.624 and 52800.624.
    EXPECT_EQ(run.running.size(), 52800u) << "written up to the last change as the run goes on";
    const auto tail = static_cast<std::size_t>(SoundWav::TAIL * RATE / MICROS_PER_SECOND);
    ASSERT_EQ(run.ended.size(), 52801u + tail) << "then the tail after it";

    SquareWaveRenderer renderer(RATE);
    renderer.schedule(4800.624, 7000);
    renderer.schedule(52800.624, 0);
    std::vector<float> expected(run.ended.size());
    renderer.render(expected.data(), expected.size());
    for (std::size_t n = 0; n < expected.size(); ++n) {
        // The file holds whole 16-bit steps and the renderer floats, so they may differ by one
        // step.
        ASSERT_NEAR(run.ended[n], expected[n], 1.0 / 32767) << "sample " << n;
    }
    // What was written during the run must stay as it was: the early file is exactly the beginning
    // of the final one.
    for (std::size_t n = 0; n < run.running.size(); ++n) {
        ASSERT_EQ(run.running[n], run.ended[n]) << "sample " << n;
    }
}

TEST(SoundWav, AHighToneLeavesItsHarmonicsAloneBy35Decibels) {
    for (const int hz : {3000, 7000}) {
        SCOPED_TRACE(hz);
        const std::vector<float> x = tone_run(hz).ended;
        const double f = speaker_frequency(hz);
        // The window covers samples 24000 to 32191, well inside the tone, which lasts from about
        // 4800 to 52800. Neither its start nor its end disturbs the spectrum.
        constexpr std::size_t FROM = RATE / 2;
        constexpr std::size_t N = 8192;
        const double bin = static_cast<double>(RATE) / N;
        double fundamental = 0.0;
        double other = 0.0;
        for (double at = 4 * bin; at < RATE / 2 - 4 * bin; at += bin) {
            const double a = test::amplitude_at(x, FROM, N, at);
            const double harmonic = std::round(at / f);
            // A square wave has odd harmonics, so what lies within four bins (23.4 Hz) of one is
            // not counted as stray. With f at 3000, 9010 Hz is 10 Hz from the third harmonic and
            // is skipped, while 6000 Hz is the second and counts.
            if (std::abs(at - f) < 4 * bin) {
                fundamental += a * a;
            } else if (harmonic < 1 || static_cast<int>(harmonic) % 2 == 0 ||
                       std::abs(at - harmonic * f) >= 4 * bin) {
                other += a * a;
            }
        }
        ASSERT_GT(fundamental, 0.0);
        // Both sums are powers, so the factor is 10, and -35 dB is about 1/3162 of the
        // fundamental.
        EXPECT_LT(10 * std::log10(other / fundamental), -35.0);
    }
}

}  // namespace
}  // namespace keluma
