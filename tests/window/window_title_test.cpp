/*
 * Compares window titles and a screenshot's file stem with exact text, so a change in wording,
 * order or separator fails here.
 */
#include "platform/sdl/window_title.hpp"

#include <gtest/gtest.h>

namespace keluma {
namespace {

TEST(WindowTitle, TellsTheReplayPauseMuteTheNoteAndTheMessage) {
    struct Case {
        WindowState state;
        const char* title;
    };
    // The state's values are given by position, and the title orders them differently: the fourth
    // (replay) comes first, and the fifth (note) stands before the third (message). Empty texts
    // leave no separator behind.
    const Case cases[] = {
        {{}, "KELUMA"},
        {{true, false, ""}, "KELUMA - PAUSE"},
        {{false, true, ""}, "KELUMA - Ton aus"},
        {{true, true, "Bild /tmp/a.png"}, "KELUMA - PAUSE - Ton aus - Bild /tmp/a.png"},
        {{false, false, "", "0:12.34 / 6:35.04 x2"}, "KELUMA - Wiedergabe 0:12.34 / 6:35.04 x2"},
        {{true, true, "", "1:00.00 / 6:35.04 x1"},
         "KELUMA - Wiedergabe 1:00.00 / 6:35.04 x1 - PAUSE - Ton aus"},
        {{false, false, "", "", "Punkte nicht gespeichert: HOME is not set"},
         "KELUMA - Punkte nicht gespeichert: HOME is not set"},
        {{true, true, "Bild /tmp/a.png", "", "Punkte nicht gespeichert: x"},
         "KELUMA - PAUSE - Ton aus - Punkte nicht gespeichert: x - Bild /tmp/a.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(window_title(c.state), c.title);
    }
}

TEST(WindowTitle, AScreenshotIsNamedByItsLocalTime) {
    std::tm taken{};
    // tm_year counts from 1900 and tm_mon from 0, so month 0 gives "01". The one-digit values show
    // the padding to two digits.
    taken.tm_year = 2026 - 1900;
    taken.tm_mon = 0;
    taken.tm_mday = 5;
    taken.tm_hour = 7;
    taken.tm_min = 3;
    taken.tm_sec = 9;
    EXPECT_EQ(screenshot_stem(taken), "keluma-20260105-070309");
}

}  // namespace
}  // namespace keluma
