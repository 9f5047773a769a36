#pragma once

#include "platform/backend.hpp"
#include "platform/time.hpp"

namespace keluma {

class Clock;

// The PC loudspeaker as the game sees it: one tone at a time.
class Speaker {
public:
    Speaker(Clock& clock, Backend& backend) : clock_(clock), backend_(backend) {}

    void SOUND(int hz);
    void NOSOUND();
    // The keyboard's short beep; the game's tone sounds again after it.
    void beep();
    int current_hz() const { return hz_; }

private:
    void change(Micros at, int hz);

    Clock& clock_;
    Backend& backend_;
    int hz_ = 0;
};

// Frequency the PC's timer really produces for a requested one: the divisor
// 1193182 / hz is an integer (0 for silence or out of range).
double speaker_frequency(int hz);

}  // namespace keluma
