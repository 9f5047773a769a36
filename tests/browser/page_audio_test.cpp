#include "platform/browser/page_audio.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/browser/page.hpp"
#include "platform/machine/square_wave.hpp"

namespace {

// The page's side of the audio: its rate (0 until it plays) and what it
// was handed to play.
int page_rate = 0;
std::vector<float> page_played;

}  // namespace

extern "C" int keluma_page_audio_rate() { return page_rate; }
extern "C" void keluma_page_audio_play(const float* samples, int count) {
    page_played.insert(page_played.end(), samples, samples + count);
}

namespace keluma {
namespace {

constexpr int RATE = 44100;
constexpr Micros MS = MICROS_PER_MS;

class PageAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        page_rate = 0;
        page_played.clear();
    }
    // Machine time moves on in steps of `step` up to `until`.
    void play(Micros from, Micros until, Micros step) {
        for (Micros t = from; t <= until; t += step) {
            audio.play_until(t);
        }
    }

    PageAudio audio;
};

// The stream starts when the page lets it play, with the tone that sounds
// then; each change sounds at the sample of its machine time, as the
// renderer puts it there; and no sample is played for a moment the game
// has not reached.
TEST_F(PageAudioTest, PlaysTheMachineTimeReachedWithEachChangeAtItsSample) {
    audio.tone_change(10 * MS, 440);
    play(0, 100 * MS, 5 * MS);
    EXPECT_TRUE(page_played.empty()) << "no sound before the page lets it play";

    page_rate = RATE;
    const Micros start = 103 * MS;
    audio.play_until(start);
    audio.tone_change(150 * MS, 0);
    audio.tone_change(200 * MS + 500, 1000);
    audio.tone_change(260 * MS, 0);
    for (Micros t = start; t <= 400 * MS; t += 3 * MS + 700) {
        audio.play_until(t);
        EXPECT_LE(page_played.size(),
                  static_cast<std::size_t>((t - start) * RATE / MICROS_PER_SECOND))
            << "ahead of the game at " << t;
    }
    const std::size_t reached = static_cast<std::size_t>(297 * MS * RATE / MICROS_PER_SECOND);
    ASSERT_GE(page_played.size(), reached - RATE / 100) << "behind the game";

    SquareWaveRenderer expected_renderer(RATE);
    const auto sample = [&](Micros t) {
        return static_cast<double>(t - start) * RATE / MICROS_PER_SECOND;
    };
    expected_renderer.schedule(0, 440);
    expected_renderer.schedule(sample(150 * MS), 0);
    expected_renderer.schedule(sample(200 * MS + 500), 1000);
    expected_renderer.schedule(sample(260 * MS), 0);
    std::vector<float> expected(page_played.size());
    expected_renderer.render(expected.data(), expected.size());
    ASSERT_EQ(page_played.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_FLOAT_EQ(page_played[i], expected[i]) << "sample " << i;
    }
}

}  // namespace
}  // namespace keluma
