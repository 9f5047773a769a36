#include "platform/browser/speaker_worklet/speaker_stream.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/machine/square_wave.hpp"

namespace keluma {
namespace {

constexpr int RATE = 48000;
constexpr std::int64_t FIRST_FRAME = 96000;  // the stream starts at 2 s
constexpr double START = 2.0;
constexpr std::size_t BLOCK = 128;
constexpr std::size_t FADE = RATE / 200;  // 5 ms

std::vector<float> render(SpeakerStream& stream, std::size_t count) {
    std::vector<float> samples(count);
    for (std::size_t at = 0; at < count; at += BLOCK) {
        stream.render(samples.data() + at, std::min(BLOCK, count - at));
    }
    return samples;
}

// Where the sound is known, the stream's samples are the renderer's, each
// change at the sample of its moment on the stream's clock.
TEST(SpeakerStream, SoundsAsTheRendererWhereTheSoundIsKnown) {
    SpeakerStream stream(RATE, FIRST_FRAME);
    stream.known_until(START + 1.0);
    stream.change(START + 0.0102, 1000);
    stream.change(START + 0.2, 0);
    stream.change(START + 0.25031, 523);

    SquareWaveRenderer renderer(RATE);
    renderer.schedule(0.0102 * RATE, 1000);
    renderer.schedule(0.2 * RATE, 0);
    renderer.schedule(0.25031 * RATE, 523);
    std::vector<float> expected(RATE / 2);
    renderer.render(expected.data(), expected.size());

    const std::vector<float> samples = render(stream, expected.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        ASSERT_FLOAT_EQ(samples[i], expected[i]) << "sample " << i;
    }
}

struct Gap {
    std::string name;
    std::size_t known_until;  // samples after the start
    std::size_t silent_from;  // samples after the start (0: never)
};

// Beyond the moment up to which the sound is known, or while it is
// silenced, the output fades out within 5 ms and stays silent; when the
// sound goes on (known further, no longer silenced) it fades in within 5 ms
// and is the tone as it went on meanwhile.
TEST(SpeakerStream, FallsSilentWhereTheSoundIsNotKnownOrSilencedAndGoesOn) {
    constexpr std::size_t TONE_FROM = 480;
    constexpr std::size_t GOES_ON = 128 * 100;
    constexpr std::size_t LENGTH = 128 * 200;
    const Gap gaps[] = {
        {"machine time stands still", 128 * 30 + 17, 0},
        {"silenced", LENGTH, 128 * 30},
    };
    for (const Gap& gap : gaps) {
        SpeakerStream stream(RATE, FIRST_FRAME);
        const auto seconds = [](std::size_t sample) {
            return START + static_cast<double>(sample) / RATE;
        };
        stream.change(seconds(TONE_FROM), 1000);
        stream.known_until(seconds(gap.known_until));
        std::vector<float> samples(LENGTH);
        for (std::size_t at = 0; at < LENGTH; at += BLOCK) {
            if (gap.silent_from != 0 && at == gap.silent_from) {
                stream.silence(true);
            }
            if (at == GOES_ON) {
                stream.silence(false);
                stream.known_until(seconds(LENGTH));
            }
            stream.render(samples.data() + at, BLOCK);
        }

        SquareWaveRenderer renderer(RATE);
        renderer.schedule(static_cast<double>(TONE_FROM), 1000);
        std::vector<float> tone(LENGTH);
        renderer.render(tone.data(), tone.size());
        const std::size_t gap_start = gap.silent_from != 0 ? gap.silent_from : gap.known_until;
        for (std::size_t i = 0; i < LENGTH; ++i) {
            if (i < gap_start || i >= GOES_ON + FADE) {
                ASSERT_FLOAT_EQ(samples[i], tone[i]) << gap.name << ": sample " << i;
            } else if (i >= gap_start + FADE && i < GOES_ON) {
                ASSERT_EQ(samples[i], 0.0f) << gap.name << ": sample " << i;
            } else {
                ASSERT_LE(std::abs(samples[i]), std::abs(tone[i])) << gap.name << ": sample " << i;
            }
        }
    }
}

}  // namespace
}  // namespace keluma
