#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/machine/square_wave.hpp"
#include "platform/sdl/performance_clock.hpp"
#include "platform/sdl/sample_clock.hpp"
#include "platform/sdl/tone_queue.hpp"

namespace keluma {

// The loudspeaker on the audio device: changes are handed over with their
// machine time and rendered on the audio thread at the sample of the real
// time that the machine time stands for (`origin` later).
class AudioOut {
public:
    // The default audio device, or nullptr when there is none.
    static std::unique_ptr<AudioOut> open(const PerformanceClock& clock);
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    void tone_change(Micros at, int hz) { queue_.push({at, hz}); }
    // Real time on `clock` at machine time 0; changes not yet rendered
    // follow it.
    void set_origin(Micros origin) { origin_.store(origin, std::memory_order_relaxed); }
    // The output falls silent (or sounds again) within a few milliseconds;
    // the tone goes on meanwhile.
    void silence(bool silent) { silent_.store(silent, std::memory_order_relaxed); }

private:
    explicit AudioOut(const PerformanceClock& clock);
    static void SDLCALL callback(void* self, Uint8* stream, int length);
    void fill(float* out, std::size_t count);

    const PerformanceClock& clock_;
    ToneQueue queue_;
    SquareWaveRenderer renderer_;
    SampleClock sample_clock_;
    std::int64_t samples_done_ = 0;
    double last_scheduled_ = 0;
    std::atomic<Micros> origin_{0};
    std::atomic<bool> silent_{false};
    float gain_ = 1.0f;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace keluma
