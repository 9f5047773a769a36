#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/machine/square_wave.hpp"
#include "platform/machine/time.hpp"

namespace keluma {

// The loudspeaker through the page's audio: the stream starts when the page
// lets it play (after the first key press) and is rendered only up to the
// machine time reached, so the sound never runs ahead of the game.
class PageAudio {
public:
    void tone_change(Micros at, int hz);
    // Machine time has reached `now`: the samples up to it are played.
    void play_until(Micros now);

private:
    // Samples rendered together, at least: fewer, larger buffers for the page.
    static constexpr int CHUNK_DIVISOR = 200;  // a 200th of a second

    struct Change {
        Micros at;
        int hz;
    };

    std::int64_t sample_at(Micros t) const;

    std::vector<Change> pending_;  // in time order
    int hz_before_start_ = 0;
    std::optional<SquareWaveRenderer> renderer_;
    int rate_ = 0;
    Micros start_ = 0;
    std::int64_t samples_done_ = 0;
    std::vector<float> buffer_;
};

}  // namespace keluma
