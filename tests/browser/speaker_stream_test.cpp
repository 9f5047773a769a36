#include "platform/browser/speaker_worklet/speaker_stream.hpp"

#include <gtest/gtest.h>

#include <cmath>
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

// Beyond the moment up to which the sound is known, the output fades out
// within 5 ms and stays silent; when the sound is known further, it fades
// in within 5 ms and is the tone as it went on meanwhile.
TEST(SpeakerStream, FallsSilentWhereTheSoundIsNotKnownAndGoesOn) {
    constexpr std::size_t TONE_FROM = 480;
    constexpr std::size_t KNOWN_UNTIL = 128 * 30 + 17;
    constexpr std::size_t GOES_ON = 128 * 100;
    constexpr std::size_t LENGTH = 128 * 200;
    const auto seconds = [](std::size_t sample) {
        return START + static_cast<double>(sample) / RATE;
    };
    SpeakerStream stream(RATE, FIRST_FRAME);
    stream.change(seconds(TONE_FROM), 1000);
    stream.known_until(seconds(KNOWN_UNTIL));
    std::vector<float> samples(LENGTH);
    for (std::size_t at = 0; at < LENGTH; at += BLOCK) {
        if (at == GOES_ON) {
            stream.known_until(seconds(LENGTH));
        }
        stream.render(samples.data() + at, BLOCK);
    }

    SquareWaveRenderer renderer(RATE);
    renderer.schedule(static_cast<double>(TONE_FROM), 1000);
    std::vector<float> tone(LENGTH);
    renderer.render(tone.data(), tone.size());
    for (std::size_t i = 0; i < LENGTH; ++i) {
        if (i < KNOWN_UNTIL || i >= GOES_ON + FADE) {
            ASSERT_FLOAT_EQ(samples[i], tone[i]) << "sample " << i;
        } else if (i >= KNOWN_UNTIL + FADE && i < GOES_ON) {
            ASSERT_EQ(samples[i], 0.0f) << "sample " << i;
        } else {
            ASSERT_LE(std::abs(samples[i]), std::abs(tone[i])) << "sample " << i;
        }
    }
}

}  // namespace
}  // namespace keluma
