/*
 * Checks the samples that SquareWaveRenderer makes from a timeline of tone changes, at 48000
 * samples a second. Changes are scheduled at sample positions that may be fractional, then
 * rendered in consecutive blocks, with the renderer carrying the wave from one block to the next.
 * The helpers render whole timelines and measure crossings and peaks. The tests compare pitch,
 * phase, level and spectrum with the timeline, or the samples with those of a second rendering
 * that must match.
 */
#include "platform/machine/square_wave.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <vector>

#include "platform/machine/speaker.hpp"
#include "tests/support/spectrum.hpp"

namespace keluma {
namespace {

using test::amplitude_at;
using test::component_at;

constexpr int RATE = 48000;
constexpr std::size_t SAMPLES_PER_MS = RATE / 1000;

// `at` counts samples from the start of the rendering, not seconds, and may lie between two
// samples. An `hz` of 0 is silence.
struct Change {
    double at;
    int hz;
};
using Timeline = std::vector<Change>;

// Schedules the whole timeline, then renders `total` samples in blocks
// whose sizes repeat `blocks`.
std::vector<float> render_in_blocks(const Timeline& timeline, std::size_t total,
                                    const std::vector<std::size_t>& blocks) {
    SquareWaveRenderer renderer(RATE);
    for (const Change& c : timeline) {
        renderer.schedule(c.at, c.hz);
    }
    std::vector<float> out(total);
    std::size_t done = 0;
    for (std::size_t i = 0; done < total; ++i) {
        // The last block is cut to what is left, so the buffer is filled exactly. A size of 0
        // renders an empty block and makes no progress, so `blocks` needs at least one positive
        // size or the loop never ends.
        const std::size_t n = std::min(blocks[i % blocks.size()], total - done);
        renderer.render(out.data() + done, n);
        done += n;
    }
    return out;
}

std::vector<float> render(const Timeline& timeline, std::size_t total) {
    return render_in_blocks(timeline, total, {total});
}

// Positions of the rising zero crossings at or after `from`, interpolated
// between samples.
std::vector<double> rising_crossings(const std::vector<float>& x, std::size_t from = 1) {
    std::vector<double> at;
    // Starts at 1 at the earliest, because each step reads the sample before it.
    for (std::size_t n = std::max<std::size_t>(from, 1); n < x.size(); ++n) {
        if (x[n - 1] < 0.0f && x[n] >= 0.0f) {
            // With -0.1 followed by 0.3 the fraction is -0.1 / -0.4 = 0.25, a quarter of the way
            // to sample n. The condition above keeps the divisor below zero.
            at.push_back(static_cast<double>(n - 1) + x[n - 1] / (x[n - 1] - x[n]));
        }
    }
    return at;
}

double peak(const std::vector<float>& x, std::size_t from = 0) {
    double p = 0.0;
    for (std::size_t n = from; n < x.size(); ++n) {
        p = std::max(p, static_cast<double>(std::abs(x[n])));
    }
    return p;
}

// 300 tones of 1 ms each, rising from 200 to 2000 Hz, then silence.
constexpr double CHIRP_START = 1000.0;
constexpr int CHIRP_TONES = 300;

// Adding half the divisor rounds to the nearest hertz: k = 0 gives 200 + 150 / 299 = 200, and k =
// 299 gives 200 + 538350 / 299 = 2000.
int chirp_hz(int k) { return 200 + (1800 * k + CHIRP_TONES / 2) / (CHIRP_TONES - 1); }

Timeline chirp() {
    Timeline t;
    for (int k = 0; k < CHIRP_TONES; ++k) {
        t.push_back({CHIRP_START + static_cast<double>(k * SAMPLES_PER_MS), chirp_hz(k)});
    }
    t.push_back({CHIRP_START + static_cast<double>(CHIRP_TONES * SAMPLES_PER_MS), 0});
    return t;
}

TEST(SquareWave, ToneHasTheTimersFrequency) {
    // 9000 Hz is 9039 Hz on the timer: the divisor is rounded down.
    for (const int hz : {440, 2000, 9000}) {
        SCOPED_TRACE(hz);
        const auto x = render({{0.0, hz}}, RATE);
        // Skips the first 4800 samples to keep the onset out of the measurement. Below, one period
        // fewer than there are crossings lies between the first and the last.
        const auto crossings = rising_crossings(x, RATE / 10);
        ASSERT_GT(crossings.size(), 10u);
        const double measured =
            (crossings.size() - 1) * RATE / (crossings.back() - crossings.front());
        EXPECT_NEAR(measured, speaker_frequency(hz), 1e-4 * measured);
    }
}

TEST(SquareWave, HighToneHasFarLessAliasingThanANaiveSquare) {
    // The timer makes 7018.7 Hz of this, so 3f is 21056 Hz. 5f would be 35094 Hz, above Nyquist,
    // and folds back to 12906 Hz in the naive square.
    const double f = speaker_frequency(7000);
    constexpr std::size_t FROM = RATE / 5;
    constexpr std::size_t N = 4096;
    const auto rendered = render({{0.0, 7000}}, FROM + N);
    std::vector<float> naive(FROM + N);
    for (std::size_t n = 0; n < naive.size(); ++n) {
        const double phase = n * f / RATE;
        naive[n] = phase - std::floor(phase) < 0.5 ? 0.25f : -0.25f;
    }
    // Energy away from the harmonics below Nyquist (f and 3f), per energy
    // of the fundamental.
    const auto alias_share = [&](const std::vector<float>& x) {
        const double bin = static_cast<double>(RATE) / N;
        double fundamental = 0.0;
        double other = 0.0;
        // A bin is 48000 / 4096 = 11.7 Hz wide. A finite window spreads a tone over neighbouring
        // bins, so four bins on either side still belong to a harmonic; those around 3f count for
        // neither sum.
        for (double hz = 4 * bin; hz < RATE / 2 - 4 * bin; hz += bin) {
            const double a = amplitude_at(x, FROM, N, hz);
            if (std::abs(hz - f) < 4 * bin) {
                fundamental += a * a;
            } else if (std::abs(hz - 3 * f) >= 4 * bin) {
                other += a * a;
            }
        }
        return other / fundamental;
    };
    const double naive_share = alias_share(naive);
    const double rendered_share = alias_share(rendered);
    EXPECT_GT(naive_share, 1e-2);
    EXPECT_LT(rendered_share, 1e-4);
    EXPECT_LT(rendered_share, naive_share / 1000);
}

TEST(SquareWave, BlockSizeDoesNotChangeTheSamples) {
    // The chirp ends at sample 15400, so the changes appended from 19200 on keep the timeline in
    // order.
    Timeline t = chirp();
    // Changes exactly on and just beside block boundaries, several per block.
    for (const Change c : {Change{19200.0, 3000}, Change{19200.0, 500}, Change{19679.999, 7000},
                           Change{19680.0, 0}, Change{20160.25, 440}, Change{20161.5, 441},
                           Change{20162.75, 0}, Change{20163.0, 12000}}) {
        t.push_back(c);
    }
    const std::size_t total = 24000;
    const auto whole = render(t, total);
    // Size 1 puts a boundary at every sample. The last pattern mixes in an empty block and sizes
    // that drift against the changes.
    const std::vector<std::vector<std::size_t>> block_patterns = {
        {1}, {7}, {480}, {479, 0, 1, 13, 480, 2, 960}};
    for (const auto& blocks : block_patterns) {
        SCOPED_TRACE(blocks.front());
        const auto x = render_in_blocks(t, total, blocks);
        for (std::size_t n = 0; n < total; ++n) {
            ASSERT_NEAR(x[n], whole[n], 1e-6) << "sample " << n;
        }
    }
}

TEST(SquareWave, ChangesScheduledJustBeforeTheirBlockLandExactly) {
    // The audio thread learns of each change only shortly before its block.
    const Timeline t = chirp();
    const std::size_t block = 480;
    // These 9600 samples end in the middle of the chirp. The reference rendering knows the later
    // tones too, so it also shows that pending changes do not disturb earlier samples.
    const std::size_t total = 20 * block;
    SquareWaveRenderer renderer(RATE);
    std::vector<float> x(total);
    std::size_t next = 0;
    for (std::size_t done = 0; done < total; done += block) {
        // A change exactly at the end of the block belongs to the next one, hence the strict
        // comparison.
        for (; next < t.size() && t[next].at < done + block; ++next) {
            renderer.schedule(t[next].at, t[next].hz);
        }
        renderer.render(x.data() + done, block);
    }
    const auto whole = render(t, total);
    for (std::size_t n = 0; n < total; ++n) {
        ASSERT_NEAR(x[n], whole[n], 1e-6) << "sample " << n;
    }
}

TEST(SquareWave, FractionalChangeShiftsTheWaveByItsFraction) {
    // From silence the wave moves with the change; a change of frequency
    // keeps the phase, so later edges move by delta * (1 - old/new).
    struct Case {
        int from_hz;
        int to_hz;
        double delta;
    };
    for (const Case c : {Case{0, 440, 0.25}, Case{0, 440, 0.5}, Case{0, 2000, 0.875},
                         Case{440, 880, 0.5}, Case{880, 440, 0.3}}) {
        SCOPED_TRACE(testing::Message() << c.from_hz << " -> " << c.to_hz << " by " << c.delta);
        const double at = 2000.0;
        const auto a = render({{100.0, c.from_hz}, {at, c.to_hz}}, 12000);
        const auto b = render({{100.0, c.from_hz}, {at + c.delta, c.to_hz}}, 12000);
        // For 440 -> 880 by 0.5 the old tone runs half a sample longer at half the new speed, so
        // the wave comes about 0.25 samples late. For 880 -> 440 by 0.3 the result is about -0.3:
        // the wave comes early.
        const double shift =
            c.from_hz == 0
                ? c.delta
                : c.delta * (1.0 - speaker_frequency(c.from_hz) / speaker_frequency(c.to_hz));
        // The delay of the fundamental after the change, in samples.
        const double f = speaker_frequency(c.to_hz);
        // The quotient of the two components carries their phase difference, and the minus sign
        // makes a lag positive. Dividing by the phase advance per sample turns it into samples.
        // The angle is unambiguous up to half a period, at least 12 samples or so here.
        const double delay =
            -std::arg(component_at(b, 3000, 8192, f) / component_at(a, 3000, 8192, f)) /
            (2.0 * std::numbers::pi * f / RATE);
        EXPECT_NEAR(delay, shift, 0.002);
    }
}

TEST(SquareWave, ToneStartsRightAtItsChange) {
    // Even a low tone, whose first half period is long, sounds at once.
    for (const int hz : {100, 440}) {
        SCOPED_TRACE(hz);
        const auto x = render({{1000.5, hz}}, 1010);
        // The change lies between samples 1000 and 1001, so samples 0 to 1000 must be exactly
        // zero. Half a period of 100 Hz takes 240 samples, yet the tone must be there by sample
        // 1004.
        EXPECT_EQ(peak(std::vector<float>(x.begin(), x.begin() + 1001)), 0.0);
        EXPECT_GT(std::abs(x[1004]), 0.1);
    }
}

TEST(SquareWave, ChangeToTheSameToneKeepsTheWave) {
    const auto plain = render({{0.0, 440}}, 10000);
    // A period is about 109.06 samples, and neither repeat lies a whole number of periods after
    // the start, so restarting the phase would show as a mismatch.
    const auto changed = render({{0.0, 440}, {3000.37, 440}, {5000.0, 440}}, 10000);
    for (std::size_t n = 0; n < plain.size(); ++n) {
        ASSERT_NEAR(changed[n], plain[n], 1e-6) << "sample " << n;
    }
}

TEST(SquareWave, SilenceLetsTheConeSettleWithoutAClick) {
    const int tone_hz = 1000;
    const double half_period = RATE / (2.0 * speaker_frequency(tone_hz));
    // Stop midway between two edges, so any jump would be the stop's own.
    const double stop = 100.0 + 200.5 * half_period;
    const auto from = static_cast<std::size_t>(stop);
    // 0 and tones too high to draw are all silence.
    for (const int silent_hz : {0, 22000, 1193182}) {
        SCOPED_TRACE(silent_hz);
        const auto x = render({{100.0, tone_hz}, {stop, silent_hz}}, from + RATE / 20);
        double largest_jump = 0.0;
        for (std::size_t n = from; n < x.size(); ++n) {
            largest_jump = std::max(largest_jump, static_cast<double>(std::abs(x[n] - x[n - 1])));
        }
        // The level may only sink from where it stood at the stop, without a jump, and must be
        // close to zero 960 samples (20 ms) later.
        EXPECT_LT(largest_jump, 0.01);
        EXPECT_LE(peak(x, from), std::abs(x[from]) + 1e-6);
        EXPECT_LT(peak(x, from + RATE / 50), 1e-4);
    }
}

TEST(SquareWave, ToneTooHighToDrawIsSilentFromTheStart) {
    // 21000 Hz (21307 Hz on the timer) is still drawn, 21700 (22096) is not.
    EXPECT_GT(peak(render({{10.0, 21000}}, 4800)), 0.01);
    // 2000000 Hz is above the timer's own clock, so its divisor would be 0 and speaker_frequency
    // has no tone for it at all.
    for (const int hz : {21700, 30000, 2000000}) {
        SCOPED_TRACE(hz);
        EXPECT_EQ(peak(render({{10.0, hz}}, 4800)), 0.0);
    }
}

TEST(SquareWave, LateChangeTakesEffectAtTheNextSample) {
    SquareWaveRenderer late(RATE);
    std::vector<float> x(2000);
    late.render(x.data(), 1000);
    // Sample 10 is already rendered. The change must not be lost but act as if scheduled for
    // sample 1000, the next one due.
    late.schedule(10.0, 1000);
    late.render(x.data() + 1000, 1000);
    const auto on_time = render({{1000.0, 1000}}, 2000);
    for (std::size_t n = 0; n < x.size(); ++n) {
        ASSERT_NEAR(x[n], on_time[n], 1e-6) << "sample " << n;
    }
}

TEST(SquareWave, LevelStaysWithinAQuarterOfFullScale) {
    for (const int hz : {19, 37, 100, 440, 2000, 5000, 8000, 20000}) {
        SCOPED_TRACE(hz);
        // An onset, a tone, a stop and a new onset from the held level.
        const auto x = render({{0.3, hz}, {RATE / 2.0, 0}, {RATE * 0.6, hz}}, RATE);
        EXPECT_LE(peak(x), 0.3);
    }
    for (const int hz : {440, 1000, 2000}) {
        SCOPED_TRACE(hz);
        const auto x = render({{0.0, hz}}, RATE);
        // The lower bound keeps a silent or very faint rendering from passing. It looks at the
        // second half, long after the onset.
        EXPECT_GT(peak(x, RATE / 2), 0.12);
    }
}

TEST(SquareWave, MillisecondTonesComeOutAsASmoothChirp) {
    const std::size_t end = static_cast<std::size_t>(CHIRP_START) + CHIRP_TONES * SAMPLES_PER_MS;
    // Blocks of 480 samples hold ten tones of 48 samples each, so most changes fall inside a
    // block.
    const auto x = render_in_blocks(chirp(), end + 480, {480});
    EXPECT_LE(peak(x), 0.3);

    // Every millisecond sounds.
    for (int k = 0; k < CHIRP_TONES; ++k) {
        // A period of 200 Hz takes 240 samples, so the lowest tones get only a fifth of a wave.
        // The root mean square of each tone's own 48 samples shows that none is swallowed.
        const auto from = static_cast<std::size_t>(CHIRP_START) + k * SAMPLES_PER_MS;
        double energy = 0.0;
        for (std::size_t n = from; n < from + SAMPLES_PER_MS; ++n) {
            energy += x[n] * x[n];
        }
        EXPECT_GT(std::sqrt(energy / SAMPLES_PER_MS), 0.05) << "ms " << k;
    }

    // In windows of 20 ms the strongest frequency rises with the tones.
    constexpr int TONES_PER_WINDOW = 20;
    double previous = 0.0;
    for (int w = 0; w < CHIRP_TONES / TONES_PER_WINDOW; ++w) {
        const std::size_t window = TONES_PER_WINDOW * SAMPLES_PER_MS;
        const auto from = static_cast<std::size_t>(CHIRP_START) + w * window;
        double strongest = 0.0;
        double strongest_hz = 0.0;
        for (double hz = 100.0; hz <= 2500.0; hz += 5.0) {
            const double a = amplitude_at(x, from, window, hz);
            if (a > strongest) {
                strongest = a;
                strongest_hz = hz;
            }
        }
        // The middle between the first and last tone of the window: for w = 0 these are 200 and
        // 314 Hz, so 257 Hz. Neighbouring windows lie about 120 Hz apart, well beyond the
        // tolerance of 30 Hz.
        const double expected =
            (chirp_hz(w * TONES_PER_WINDOW) + chirp_hz((w + 1) * TONES_PER_WINDOW - 1)) / 2.0;
        SCOPED_TRACE(w);
        EXPECT_GT(strongest_hz, previous);
        EXPECT_NEAR(strongest_hz, expected, 30.0);
        previous = strongest_hz;
    }
}

}  // namespace
}  // namespace keluma
