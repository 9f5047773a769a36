#pragma once

namespace keluma {

// Where the 640 x 350 screen shows in a window's drawable area: at the 4:3
// shape of an EGA monitor, as large as fits, centred with black bars around.
// The picture is first enlarged by whole factors without smoothing and then
// scaled smoothly to its place, which keeps the pixels sharp at any size.
struct ScreenLayout {
    int x = 0, y = 0, width = 0, height = 0;
    int prescale_x = 1, prescale_y = 1;
    friend bool operator==(const ScreenLayout&, const ScreenLayout&) = default;
};

ScreenLayout screen_layout(int output_width, int output_height);

}  // namespace keluma
