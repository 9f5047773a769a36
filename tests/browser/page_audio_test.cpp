#include "platform/browser/page_audio.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/browser/page.hpp"

namespace {

// What the page was told, in order: "change AT HZ", "known UNTIL", "silence S".
std::vector<std::string> page_told;

}  // namespace

extern "C" void keluma_page_sound_change(double at, int hz) {
    page_told.push_back("change " + std::to_string(static_cast<long long>(at)) + " " +
                        std::to_string(hz));
}
extern "C" void keluma_page_sound_known(double until) {
    page_told.push_back("known " + std::to_string(static_cast<long long>(until)));
}
extern "C" void keluma_page_sound_silence(int silent) {
    page_told.push_back("silence " + std::to_string(silent));
}

namespace keluma {
namespace {

constexpr Micros MS = MICROS_PER_MS;

struct Step {
    std::string what;  // "change", "reached" or "silence"
    Micros now;        // page time (for a change: its moment)
    Micros value;      // the tone, the end of the known stretch, or silent (1)
    std::vector<std::string> told;
};

// Each change goes to the page at once with its moment; how far the sound
// is known goes with it while a tone sounds (at most AHEAD beyond the page
// time reached, and not for every small step), and once after a change to
// silence; a silent speaker tells nothing more.
TEST(PageAudio, TellsThePageEachChangeAndHowFarTheSoundIsKnown) {
    const Micros never = std::numeric_limits<Micros>::max();
    const Step steps[] = {
        {"reached", 0, 500 * MS, {}},
        {"change", 10 * MS, 440, {"change 10000 440"}},
        {"reached", 10 * MS, 276 * MS, {"known 110000"}},
        {"reached", 12 * MS, 276 * MS, {}},
        {"reached", 60 * MS, 276 * MS, {"known 160000"}},
        {"reached", 200 * MS, 276 * MS, {"known 276000"}},
        {"reached", 276 * MS, 276 * MS, {}},
        {"change", 276 * MS, 0, {"change 276000 0"}},
        {"reached", 276 * MS, 277 * MS, {"known 277000"}},
        {"reached", 300 * MS, 900 * MS, {}},
        {"reached", 400 * MS, never, {}},
        {"change", 500 * MS, 1000, {"change 500000 1000"}},
        {"reached", 500 * MS, never, {"known 600000"}},
        {"silence", 510 * MS, 1, {"silence 1"}},
        {"silence", 520 * MS, 0, {"silence 0"}},
    };
    PageAudio audio;
    for (const Step& step : steps) {
        page_told.clear();
        if (step.what == "change") {
            audio.tone_change(step.now, static_cast<int>(step.value));
        } else if (step.what == "reached") {
            audio.reached(step.now, step.value);
        } else {
            audio.silence(step.value != 0);
        }
        EXPECT_EQ(page_told, step.told) << step.what << " at " << step.now;
    }
}

}  // namespace
}  // namespace keluma
