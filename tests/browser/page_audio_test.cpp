#include "platform/browser/page_audio.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/browser/page.hpp"

namespace {

// What the page was told, in order: "change AT HZ", "known UNTIL".
std::vector<std::string> page_told;

}  // namespace

extern "C" void keluma_page_sound_change(double at, int hz) {
    page_told.push_back("change " + std::to_string(static_cast<long long>(at)) + " " +
                        std::to_string(hz));
}
extern "C" void keluma_page_sound_known(double until) {
    page_told.push_back("known " + std::to_string(static_cast<long long>(until)));
}

namespace keluma {
namespace {

constexpr Micros MS = MICROS_PER_MS;

struct Step {
    bool change;   // a change, else the page time reached
    Micros now;    // page time (for a change: its moment)
    Micros value;  // the tone, or the end of the known stretch
    std::vector<std::string> told;
};

// Each change goes to the page at once with its moment; how far the sound
// is known goes with it while a tone sounds (at most AHEAD beyond the page
// time reached, and not for every small step), and once after a change to
// silence; a silent speaker tells nothing more.
TEST(PageAudio, TellsThePageEachChangeAndHowFarTheSoundIsKnown) {
    const Micros never = std::numeric_limits<Micros>::max();
    const Step steps[] = {
        {false, 0, 500 * MS, {}},
        {true, 10 * MS, 440, {"change 10000 440"}},
        {false, 10 * MS, 276 * MS, {"known 110000"}},
        {false, 12 * MS, 276 * MS, {}},
        {false, 60 * MS, 276 * MS, {"known 160000"}},
        {false, 200 * MS, 276 * MS, {"known 276000"}},
        {false, 276 * MS, 276 * MS, {}},
        {true, 276 * MS, 0, {"change 276000 0"}},
        {false, 276 * MS, 277 * MS, {"known 277000"}},
        {false, 300 * MS, 900 * MS, {}},
        {false, 400 * MS, never, {}},
        {true, 500 * MS, 1000, {"change 500000 1000"}},
        {false, 500 * MS, never, {"known 600000"}},
    };
    PageAudio audio;
    for (const Step& step : steps) {
        page_told.clear();
        if (step.change) {
            audio.tone_change(step.now, static_cast<int>(step.value));
        } else {
            audio.reached(step.now, step.value);
        }
        EXPECT_EQ(page_told, step.told)
            << (step.change ? "change" : "reached") << " at " << step.now;
    }
}

// A pause silences the tone at its moment and sounds it again where
// machine time goes on; a silent speaker tells nothing of either.
TEST(PageAudio, APauseSilencesTheToneAndGoesOnWithIt) {
    PageAudio audio;
    audio.tone_change(10 * MS, 440);
    audio.reached(10 * MS, 276 * MS);
    page_told.clear();
    audio.stands_still(40 * MS);
    EXPECT_EQ(page_told, std::vector<std::string>{"change 40000 0"});
    page_told.clear();
    audio.goes_on(5040 * MS);
    audio.reached(5040 * MS, 5276 * MS);
    EXPECT_EQ(page_told, (std::vector<std::string>{"change 5040000 440", "known 5140000"}));

    audio.tone_change(5276 * MS, 0);
    audio.reached(5276 * MS, 5277 * MS);
    page_told.clear();
    audio.stands_still(5300 * MS);
    audio.goes_on(9300 * MS);
    EXPECT_TRUE(page_told.empty());
}

}  // namespace
}  // namespace keluma
