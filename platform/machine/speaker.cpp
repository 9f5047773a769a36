/*
 * Sends tone changes to the backend with their times, holding the game's changes back until a
 * running beep ends.
 */
#include "platform/machine/speaker.hpp"

#include <algorithm>

#include "platform/machine/clock.hpp"

namespace keluma {

namespace {

constexpr int PIT_HZ = 1193182;
constexpr int MAX_DIVISOR = 65535;

}  // namespace

void Speaker::SOUND(int hz) { change(hz); }

void Speaker::NOSOUND() { change(0); }

void Speaker::beep() {
    const Micros now = clock_.now();
    if (now < beep_end_) {
        return;  // the beep is still sounding
    }
    beep_end_ = now + BEEP_LENGTH;
    backend_.tone_change(now, BEEP_HZ);
    // Scheduled ahead; a change made during the beep gets this same time and is sent after it.
    backend_.tone_change(beep_end_, hz_);
}

void Speaker::change(int hz) {
    hz_ = hz;
    backend_.tone_change(std::max(clock_.now(), beep_end_), hz);
}

double speaker_frequency(int hz) {
    if (hz <= 0) {
        return 0.0;
    }
    // For 440 Hz the divisor is 2711, giving about 440.13 Hz; below 19 Hz it is capped.
    const int divisor = std::min(PIT_HZ / hz, MAX_DIVISOR);
    if (divisor == 0) {
        return 0.0;
    }
    return static_cast<double>(PIT_HZ) / divisor;
}

}  // namespace keluma
