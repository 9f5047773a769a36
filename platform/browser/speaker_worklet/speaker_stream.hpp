#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/machine/square_wave.hpp"

namespace keluma {

// The loudspeaker as the page's audio thread plays it: tone changes at
// moments of the audio stream's clock (seconds, counted from its frame 0),
// each rendered at its sample by the band-limited renderer. The machine's
// sound is known up to a moment; beyond it (the machine's time stands
// still, or the page has not told more yet) the output fades out, and it
// fades in again when the sound goes on.
class SpeakerStream {
public:
    // The stream's next sample to render is its frame `first_frame`.
    SpeakerStream(int sample_rate, std::int64_t first_frame);

    // Changes come in time order; one whose sample has been rendered takes
    // effect at the next one.
    void change(double at, int hz);
    void known_until(double t);
    // Writes the next `count` samples.
    void render(float* out, std::size_t count);

private:
    double sample_of(double t) const;

    SquareWaveRenderer renderer_;
    double sample_rate_;
    double first_frame_;
    std::int64_t rendered_ = 0;  // samples since the first frame
    double known_until_ = 0;     // as a sample position
    float gain_ = 0.0f;
    float gain_step_;
};

}  // namespace keluma
