#pragma once

#include "platform/backend.hpp"
#include "platform/machine/time.hpp"

namespace keluma {

class Clock;

// The PC loudspeaker as the game sees it: one tone at a time.
class Speaker {
public:
    Speaker(Clock& clock, Backend& backend) : clock_(clock), backend_(backend) {}
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    void SOUND(int hz);
    void NOSOUND();
    // The keyboard's short beep; the game's tone sounds again after it.
    void beep();
    int current_hz() const { return hz_; }

    static constexpr int BEEP_HZ = 880;
    static constexpr Micros BEEP_LENGTH = 40 * MICROS_PER_MS;

private:
    // The game's tone changes to `hz`; during a beep, when the beep ends.
    void change(int hz);

    Clock& clock_;
    Backend& backend_;
    int hz_ = 0;
    Micros beep_end_ = 0;
};

// Frequency the PC's timer really produces for a requested one: the divisor
// 1193182 / hz is an integer (0 for silence or out of range).
double speaker_frequency(int hz);

}  // namespace keluma
