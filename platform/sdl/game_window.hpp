#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/graphics.hpp"
#include "platform/machine/time.hpp"
#include "platform/sdl/screen_layout.hpp"
#include "platform/sdl/smooth_scale.hpp"

namespace keluma {

// The window "KELUMA" that shows the graphics screen, sharply scaled at the
// 4:3 shape of an EGA monitor.
class GameWindow {
public:
    // The window, shown at once, `zoom` times the monitor's 640 x 480, or in
    // full screen; nullptr when none can be made.
    static std::unique_ptr<GameWindow> open(int zoom, bool fullscreen);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    Uint32 id() const { return SDL_GetWindowID(window_); }
    // Takes the window off the desktop and puts it back.
    void hide();
    void show();
    bool shown() const { return shown_; }
    // Switches full screen on or off; whether it is on now.
    bool toggle_fullscreen();
    void set_title(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }
    // Draws the screen through its palette and shows it: all of it when
    // `whole` (the window lost its picture), else what changed since.
    void present(const Graphics& graphics, bool whole);
    // Whether the frame shown last holds the screen as it stands.
    bool shows(const Graphics& graphics) const;
    // The display's time from one picture to the next.
    Micros refresh_interval() const;
    // The renderer that draws, as SDL names it.
    const std::string& renderer_description() const { return renderer_description_; }

private:
    GameWindow() = default;
    // The screen through its palette into the texture.
    void upload(const Graphics& graphics);
    void present_scaled(const Graphics& graphics, const ScreenLayout& layout);
    void present_smoothed(const Graphics& graphics, const ScreenLayout& layout, bool whole);
    bool smoothed_picture(const ScreenLayout& layout);
    // The intermediate image for `layout`; nullptr where the renderer has
    // no render targets.
    SDL_Texture* prescaled(const ScreenLayout& layout);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* screen_ = nullptr;
    SDL_Texture* prescaled_ = nullptr;
    int prescale_x_ = 0, prescale_y_ = 0;
    std::string renderer_description_{};
    Framebuffer shown_pixels_{};
    std::array<std::uint8_t, 16> shown_palette_{};
    bool shown_ = true;
    bool software_ = false;
    // With the software renderer: the screen's colours, their smoothing to
    // the picture last drawn (at `drawn_layout_`) and that picture.
    std::vector<std::uint32_t> screen_rgb_ =
        std::vector<std::uint32_t>(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT);
    std::optional<SmoothScale> smooth_;
    ScreenLayout drawn_layout_{};
    SDL_Texture* picture_ = nullptr;
};

}  // namespace keluma
