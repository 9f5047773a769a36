#pragma once

#include "platform/machine/time.hpp"

namespace keluma {

// The loudspeaker through the page's audio (page_audio.js): each change
// goes over at once with its moment in page time, and the page is told how
// far the machine's sound is known, so that it falls silent where machine
// time stands still and sounds on through waits of any length.
class PageAudio {
public:
    // Beyond the moment reached, the sound is taken as known this far.
    static constexpr Micros AHEAD = 100 * MICROS_PER_MS;

    // The tone changes to `hz` at page time `at`.
    void tone_change(Micros at, int hz);
    // Page time has come to `now`; the machine's sound is known up to
    // `known` (at most AHEAD later).
    void reached(Micros now, Micros known);
    // Machine time stands still at page time `at` (a pause): the loudspeaker
    // falls silent there, and sounds its tone again when machine time goes
    // on at page time `at` (goes_on), so that a tone sounds only what is
    // left of it.
    void stands_still(Micros at);
    void goes_on(Micros at);
    // Whether a tone sounds, which the page is to be told about on the way.
    bool sounding() const { return hz_ != 0; }

private:
    // The page is told again once the sound is known this much further.
    static constexpr Micros GRAIN = 5 * MICROS_PER_MS;

    int hz_ = 0;
    bool told_of_change_ = true;
    Micros known_ = 0;
};

}  // namespace keluma
