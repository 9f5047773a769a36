#include "platform/machine/square_wave.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "platform/machine/speaker.hpp"

namespace keluma {

namespace {

// The square swings between -AMPLITUDE and +AMPLITUDE. The loudest moment
// is an edge from rest: through the high-pass it nears twice that, through
// the low-pass 1.83 times, which keeps the output below 0.3.
constexpr double AMPLITUDE = 0.16;
constexpr double HIGH_PASS_HZ = 100.0;
constexpr double LOW_PASS_HZ = 5000.0;
// Tones above this share of the sample rate cannot be drawn and are silent.
constexpr double HIGHEST_TONE = 0.45;

// Each edge is a step smoothed by a cubic B-spline four samples wide; its
// increments over five consecutive samples are the quartic B-spline
// weights of the edge's position `u` (0 <= u < 1) within its sample.
constexpr std::size_t STEP_SAMPLES = 5;
constexpr std::size_t STEP_SLOTS = 8;  // a power of two above STEP_SAMPLES

std::array<double, STEP_SAMPLES> step_weights(double u) {
    const double u2 = u * u;
    const double u3 = u2 * u;
    const double u4 = u3 * u;
    const double v = 1.0 - u;
    return {
        v * v * v * v / 24.0,
        (-4.0 * u4 + 12.0 * u3 - 6.0 * u2 - 12.0 * u + 11.0) / 24.0,
        (6.0 * u4 - 12.0 * u3 - 6.0 * u2 + 12.0 * u + 11.0) / 24.0,
        (-4.0 * u4 + 4.0 * u3 + 6.0 * u2 + 4.0 * u + 1.0) / 24.0,
        u4 / 24.0,
    };
}

// Share of the distance to the input that a one-pole filter moves per sample.
double one_pole(double cutoff_hz, int sample_rate) {
    return 1.0 - std::exp(-2.0 * std::numbers::pi * cutoff_hz / sample_rate);
}

struct Change {
    double at;
    int hz;
};

}  // namespace

struct SquareWaveRenderer::State {
    explicit State(int rate)
        : sample_rate(rate),
          high_pass(one_pole(HIGH_PASS_HZ, rate)),
          low_pass(one_pole(LOW_PASS_HZ, rate)) {
        // Room for the changes of a few buffers, so that scheduling on the
        // audio thread does not allocate in normal play.
        changes.reserve(1024);
    }

    // Handles every change and edge before sample `m`. All of them fall in
    // the sample interval [m - 1, m), so their steps start at sample m.
    void advance(std::int64_t m) {
        const double end = static_cast<double>(m);
        for (;;) {
            const double edge_at = sounding ? next_edge : std::numeric_limits<double>::infinity();
            const double change_at = next_change < changes.size()
                                         ? changes[next_change].at
                                         : std::numeric_limits<double>::infinity();
            if (std::min(edge_at, change_at) >= end) {
                return;
            }
            if (change_at <= edge_at) {
                change_tone(change_at, changes[next_change].hz, m);
                ++next_change;
            } else {
                edge(edge_at, m);
                next_edge += half_period;
            }
        }
    }

    void change_tone(double at, int hz, std::int64_t m) {
        const double frequency = speaker_frequency(hz);
        if (frequency <= 0.0 || frequency > HIGHEST_TONE * sample_rate) {
            sounding = false;  // the cone holds and the high-pass lets it settle
            return;
        }
        const double new_half_period = sample_rate / (2.0 * frequency);
        if (sounding) {
            // The new tone goes on from the phase the old one reached.
            next_edge = at + (next_edge - at) / half_period * new_half_period;
        } else {
            edge(at, m);
            next_edge = at + new_half_period;
            sounding = true;
        }
        half_period = new_half_period;
    }

    void edge(double at, std::int64_t m) {
        const double height = -2.0 * level;
        level = -level;
        const auto weights = step_weights(at - static_cast<double>(m - 1));
        double placed = 0.0;
        for (std::size_t k = 0; k + 1 < STEP_SAMPLES; ++k) {
            const double part = height * weights[k];
            steps[(static_cast<std::size_t>(m) + k) % STEP_SLOTS] += part;
            placed += part;
        }
        // The last part completes the step exactly, so the wave never drifts.
        steps[(static_cast<std::size_t>(m) + STEP_SAMPLES - 1) % STEP_SLOTS] += height - placed;
    }

    float next_sample() {
        const std::int64_t m = position++;
        advance(m);
        double& step = steps[static_cast<std::size_t>(m) % STEP_SLOTS];
        wave += step;
        step = 0.0;
        rest += high_pass * (wave - rest);
        speaker += low_pass * (wave - rest - speaker);
        return static_cast<float>(speaker);
    }

    int sample_rate;
    double high_pass;
    double low_pass;

    std::vector<Change> changes;
    std::size_t next_change = 0;
    std::int64_t position = 0;  // the next sample to render

    bool sounding = false;
    double half_period = 0.0;
    double next_edge = 0.0;
    double level = -AMPLITUDE;  // the square as it stands after the last edge

    std::array<double, STEP_SLOTS> steps{};  // increments still due, by sample
    double wave = -AMPLITUDE;                // the band-limited square
    double rest = -AMPLITUDE;                // where the high-passed cone rests
    double speaker = 0.0;                    // the low-passed output
};

SquareWaveRenderer::SquareWaveRenderer(int sample_rate)
    : state_(std::make_unique<State>(sample_rate)) {}

SquareWaveRenderer::~SquareWaveRenderer() = default;
SquareWaveRenderer::SquareWaveRenderer(SquareWaveRenderer&&) noexcept = default;
SquareWaveRenderer& SquareWaveRenderer::operator=(SquareWaveRenderer&&) noexcept = default;

void SquareWaveRenderer::schedule(double at_sample, int hz) {
    State& s = *state_;
    double at = std::max(at_sample, static_cast<double>(s.position));
    if (!s.changes.empty()) {
        at = std::max(at, s.changes.back().at);
    }
    if (!std::isfinite(at)) {
        return;  // never reached
    }
    // Drop the changes already done once they are the larger part.
    if (2 * s.next_change >= s.changes.size()) {
        s.changes.erase(s.changes.begin(), s.changes.begin() + s.next_change);
        s.next_change = 0;
    }
    s.changes.push_back({at, hz});
}

void SquareWaveRenderer::render(float* out, std::size_t count) {
    State& s = *state_;
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = s.next_sample();
    }
}

}  // namespace keluma
