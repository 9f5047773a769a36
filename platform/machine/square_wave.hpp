#pragma once

#include <cstddef>
#include <memory>

namespace keluma {

// Renders a timeline of loudspeaker changes into band-limited samples: a
// square wave whose edges fall at their exact fractional sample positions
// (polynomial band-limited steps), through a small speaker's band-pass
// (about 100 Hz to 5 kHz), at about a quarter of full scale.
class SquareWaveRenderer {
public:
    explicit SquareWaveRenderer(int sample_rate);
    ~SquareWaveRenderer();
    SquareWaveRenderer(SquareWaveRenderer&&) noexcept;
    SquareWaveRenderer& operator=(SquareWaveRenderer&&) noexcept;

    // The tone changes to `hz` (0: silence) at sample position `at_sample`,
    // fractional, counted from the start of the stream. Changes come in
    // time order; one in the past takes effect at the next sample.
    void schedule(double at_sample, int hz);
    // Writes the next `count` samples.
    void render(float* out, std::size_t count);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace keluma
