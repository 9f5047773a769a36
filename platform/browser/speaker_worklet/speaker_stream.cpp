/*
 * Places tone changes on a sample count that starts at the stream's first frame, then scales the
 * rendered wave by a gain that carries over between calls, so a fade may span several blocks.
 */
#include "platform/browser/speaker_worklet/speaker_stream.hpp"

#include <algorithm>

namespace keluma {

namespace {

// Fading in or out takes this long, so that it does not click.
constexpr double FADE_SECONDS = 0.005;

}  // namespace

// At 48000 samples a second a fade lasts 240 samples, so the gain moves by 1/240 per sample.
SpeakerStream::SpeakerStream(int sample_rate, std::int64_t first_frame)
    : renderer_(sample_rate),
      sample_rate_(sample_rate),
      first_frame_(static_cast<double>(first_frame)),
      gain_step_(static_cast<float>(1.0 / (FADE_SECONDS * sample_rate))) {}

double SpeakerStream::sample_of(double t) const { return t * sample_rate_ - first_frame_; }

void SpeakerStream::change(double at, int hz) { renderer_.schedule(sample_of(at), hz); }

// The limit never moves back: an earlier time changes nothing.
void SpeakerStream::known_until(double t) { known_until_ = std::max(known_until_, sample_of(t)); }

void SpeakerStream::render(float* out, std::size_t count) {
    renderer_.render(out, count);
    for (std::size_t i = 0; i < count; ++i) {
        const bool sounding =
            static_cast<double>(rendered_ + static_cast<std::int64_t>(i)) < known_until_;
        gain_ = sounding ? std::min(1.0f, gain_ + gain_step_) : std::max(0.0f, gain_ - gain_step_);
        out[i] *= gain_;
    }
    rendered_ += static_cast<std::int64_t>(count);
}

}  // namespace keluma
