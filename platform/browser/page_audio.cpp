/*
 * Forwards tone changes to the page at once and reports how far the sound is known in steps; one
 * flag tracks whether a change still awaits such a report.
 */
#include "platform/browser/page_audio.hpp"

#include <algorithm>

#include "platform/browser/page.hpp"

namespace keluma {

void PageAudio::tone_change(Micros at, int hz) {
    hz_ = hz;
    told_of_change_ = false;
    keluma_page_sound_change(static_cast<double>(at), hz);
}

void PageAudio::reached(Micros now, Micros known) {
    // While silent, the page needs to hear of it only once after a change.
    if (!sounding() && told_of_change_) {
        return;
    }
    // After a report up to 300 ms, 303 ms waits and 305 ms goes out; following a change, 301 ms
    // already does.
    known = std::min(known, now + AHEAD);
    if (known >= known_ + GRAIN || (!told_of_change_ && known > known_)) {
        known_ = known;
        told_of_change_ = true;
        keluma_page_sound_known(static_cast<double>(known));
    }
}

void PageAudio::stands_still(Micros at) {
    if (sounding()) {
        keluma_page_sound_change(static_cast<double>(at), 0);
    }
}

void PageAudio::goes_on(Micros at) {
    if (sounding()) {
        keluma_page_sound_change(static_cast<double>(at), hz_);
        told_of_change_ = false;
    }
}

}  // namespace keluma
