#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "platform/sdl/performance_clock.hpp"
#include "platform/sdl/sample_clock.hpp"
#include "platform/sdl/tone_queue.hpp"
#include "platform/square_wave.hpp"

namespace keluma {

// The loudspeaker on the audio device: changes are handed over with their
// time on the game clock and rendered on the audio thread at the matching
// sample.
class AudioOut {
public:
    // The default audio device, or nullptr when there is none.
    static std::unique_ptr<AudioOut> open(const PerformanceClock& clock);
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    void tone_change(Micros at, int hz) { queue_.push({at, hz}); }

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
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace keluma
