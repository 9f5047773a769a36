// The worklet's module: one speaker stream, driven by speaker_worklet.js.
#include <algorithm>
#include <array>
#include <memory>

#include "platform/browser/speaker_worklet/speaker_stream.hpp"

namespace {

// The most samples rendered at once (the audio thread asks for 128).
constexpr std::size_t MOST_SAMPLES = 1024;

std::unique_ptr<keluma::SpeakerStream> stream;
std::array<float, MOST_SAMPLES> samples;

}  // namespace

extern "C" {

__attribute__((export_name("speaker_start"))) void speaker_start(int sample_rate,
                                                                 double first_frame) {
    stream = std::make_unique<keluma::SpeakerStream>(sample_rate,
                                                     static_cast<std::int64_t>(first_frame));
}

__attribute__((export_name("speaker_change"))) void speaker_change(double at, int hz) {
    stream->change(at, hz);
}

__attribute__((export_name("speaker_known_until"))) void speaker_known_until(double t) {
    stream->known_until(t);
}

// The next `count` samples (at most MOST_SAMPLES), where they lie.
__attribute__((export_name("speaker_render"))) const float* speaker_render(int count) {
    const std::size_t n = std::min(static_cast<std::size_t>(count), samples.size());
    stream->render(samples.data(), n);
    return samples.data();
}
}
