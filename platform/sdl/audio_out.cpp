#include "platform/sdl/audio_out.hpp"

#include <algorithm>

#include "platform/host/pacing.hpp"

namespace keluma {

namespace {

constexpr int SAMPLE_RATE = 48000;
constexpr Uint16 BUFFER_SAMPLES = 480;  // 10 ms
// How far behind the game clock the sound plays: the most that machine time
// falls behind real time (a poll's lag and a frame held back until the
// display's refresh), one buffer and the jitter of the device's requests.
constexpr Micros LATENCY = Pacing::POLL_LAG + 30 * MICROS_PER_MS;
// Silencing fades over 5 ms, so that it does not click.
constexpr float GAIN_STEP = 1.0f / 240;

}  // namespace

AudioOut::AudioOut(const PerformanceClock& clock)
    : clock_(clock), renderer_(SAMPLE_RATE), sample_clock_(SAMPLE_RATE, LATENCY) {}

std::unique_ptr<AudioOut> AudioOut::open(const PerformanceClock& clock) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return nullptr;
    }
    std::unique_ptr<AudioOut> audio(new AudioOut(clock));
    SDL_AudioSpec wanted{};
    wanted.freq = SAMPLE_RATE;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = BUFFER_SAMPLES;
    wanted.callback = &AudioOut::callback;
    wanted.userdata = audio.get();
    SDL_AudioSpec obtained{};
    audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (audio->device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(audio->device_, 0);
    return audio;
}

AudioOut::~AudioOut() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SDLCALL AudioOut::callback(void* self, Uint8* stream, int length) {
    static_cast<AudioOut*>(self)->fill(reinterpret_cast<float*>(stream),
                                       static_cast<std::size_t>(length) / sizeof(float));
}

void AudioOut::fill(float* out, std::size_t count) {
    sample_clock_.buffer_requested(samples_done_, clock_.now());
    const double end = static_cast<double>(samples_done_ + static_cast<std::int64_t>(count));
    const Micros origin = origin_.load(std::memory_order_relaxed);
    while (const ToneChange* change = queue_.front()) {
        const double at = std::max(sample_clock_.sample_at(origin + change->at), last_scheduled_);
        if (at >= end) {
            break;
        }
        renderer_.schedule(at, change->hz);
        last_scheduled_ = at;
        queue_.pop();
    }
    renderer_.render(out, count);
    const float wanted = silent_.load(std::memory_order_relaxed) ? 0.0f : 1.0f;
    for (std::size_t i = 0; i < count; ++i) {
        gain_ = gain_ < wanted ? std::min(wanted, gain_ + GAIN_STEP)
                               : std::max(wanted, gain_ - GAIN_STEP);
        out[i] *= gain_;
    }
    samples_done_ += static_cast<std::int64_t>(count);
}

}  // namespace keluma
