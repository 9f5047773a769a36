/*
 * Opens an SDL window with its renderer and draws the machine's indexed pixels by one of two
 * paths, picked once in open(). An accelerated renderer gets the screen as a texture, enlarged by
 * whole factors where it can and then stretched to its place. The software renderer gets a picture
 * smoothed on the processor, of which a small change redraws only some rows. present() keeps a
 * copy of the pixels and palette it drew; shows() and the search for changed rows compare against
 * that copy, so it is replaced only after the drawing.
 */
#include "platform/sdl/game_window.hpp"

#include <algorithm>
#include <span>
#include <utility>

#include "platform/machine/graphics.hpp"
#include "platform/sdl/changed_rows.hpp"
#include "platform/sdl/renderer_choice.hpp"
#include "platform/sdl/window_scale.hpp"

namespace keluma {

namespace {

// The layout of SDL_PIXELFORMAT_ARGB8888 with full alpha: r 0x12, g 0x34, b 0x56 gives 0xFF123456.
std::uint32_t argb(Rgb rgb) {
    return 0xFF000000u | std::uint32_t{rgb.r} << 16 | std::uint32_t{rgb.g} << 8 |
           std::uint32_t{rgb.b};
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::open(int zoom, bool fullscreen) {
    // Owned from the start, so that each early return below runs the destructor, which frees
    // whatever exists by then.
    std::unique_ptr<GameWindow> game_window(new GameWindow);
    SDL_Window* window = SDL_CreateWindow("KELUMA", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          MONITOR_WIDTH * zoom, MONITOR_HEIGHT * zoom,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                              (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (window == nullptr) {
        return nullptr;
    }
    game_window->window_ = window;
    SDL_SetWindowMinimumSize(window, MONITOR_WIDTH / 4, MONITOR_HEIGHT / 4);
    ChosenRenderer chosen = choose_renderer(window);
    if (chosen.renderer == nullptr) {
        return nullptr;
    }
    game_window->renderer_ = chosen.renderer;
    SDL_RendererInfo info{};
    // A renderer whose info cannot be read counts as accelerated and takes the texture path.
    game_window->software_ = SDL_GetRendererInfo(chosen.renderer, &info) == 0 &&
                             (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    game_window->renderer_description_ = std::move(chosen.description);
    // With the software renderer screen_ stays null, so upload() belongs to the other path alone.
    if (!game_window->software_) {
        game_window->screen_ =
            SDL_CreateTexture(game_window->renderer_, SDL_PIXELFORMAT_ARGB8888,
                              SDL_TEXTUREACCESS_STREAMING, SCREEN_WIDTH, SCREEN_HEIGHT);
        if (game_window->screen_ == nullptr) {
            return nullptr;
        }
        SDL_SetTextureScaleMode(game_window->screen_, SDL_ScaleModeNearest);
    }
    SDL_ShowCursor(fullscreen ? SDL_DISABLE : SDL_ENABLE);
    SDL_RaiseWindow(window);
    // SDL sends text events only while text input is on, and characters are typed from those
    // events.
    SDL_StartTextInput();
    return game_window;
}

// Textures go before their renderer and the renderer before its window: SDL_DestroyRenderer frees
// the textures it still has, and destroying one afterwards would touch freed memory. Members are
// null where open() gave up early.
GameWindow::~GameWindow() {
    if (picture_ != nullptr) {
        SDL_DestroyTexture(picture_);
    }
    if (prescaled_ != nullptr) {
        SDL_DestroyTexture(prescaled_);
    }
    if (screen_ != nullptr) {
        SDL_DestroyTexture(screen_);
    }
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
}

// shown_ follows hide() and show() alone; a window minimised by the desktop still counts as shown.
void GameWindow::hide() {
    SDL_HideWindow(window_);
    shown_ = false;
}

void GameWindow::show() {
    SDL_ShowWindow(window_);
    shown_ = true;
}

bool GameWindow::toggle_fullscreen() {
    const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_ShowCursor(fullscreen ? SDL_DISABLE : SDL_ENABLE);
    return fullscreen;
}

void GameWindow::upload(const Graphics& graphics) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(screen_, nullptr, &pixels, &pitch) != 0) {
        return;
    }
    pixels_to_rgb(graphics.pixels(), graphics.palette(), [&](std::size_t i, Rgb rgb) {
        const auto y = static_cast<int>(i / SCREEN_WIDTH);
        // The pitch is in bytes and may be more than a row's pixels take, so rows are stepped as
        // bytes and only then read as 32-bit pixels. Index 2 * SCREEN_WIDTH + 5 lands in row 2,
        // column 5.
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
        row[i % SCREEN_WIDTH] = argb(rgb);
    });
    SDL_UnlockTexture(screen_);
}

// The target depends only on the two whole factors, so a resize that leaves them alone reuses it.
// On nullptr the caller stretches screen_ directly.
SDL_Texture* GameWindow::prescaled(const ScreenLayout& layout) {
    if (prescaled_ != nullptr && layout.prescale_x == prescale_x_ &&
        layout.prescale_y == prescale_y_) {
        return prescaled_;
    }
    if (prescaled_ != nullptr) {
        SDL_DestroyTexture(prescaled_);
        prescaled_ = nullptr;
    }
    if (SDL_RenderTargetSupported(renderer_) != SDL_TRUE) {
        return nullptr;
    }
    prescaled_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                          SCREEN_WIDTH * layout.prescale_x, SCREEN_HEIGHT * layout.prescale_y);
    if (prescaled_ != nullptr) {
        // The whole factors are applied by now; linear filtering handles the remaining stretch to
        // the final size, so that blending stays at the edges of the enlarged pixels.
        SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
        prescale_x_ = layout.prescale_x;
        prescale_y_ = layout.prescale_y;
    }
    return prescaled_;
}

bool GameWindow::shows(const Graphics& graphics) const {
    return shown_palette_ == graphics.palette() && shown_pixels_ == graphics.pixels();
}

Micros GameWindow::refresh_interval() const {
    SDL_DisplayMode mode{};
    // SDL gives a rate of 0 when it is unknown; 60 Hz then stands in, which also keeps the
    // division from zero. 60 Hz gives 16666 microseconds, rounded down.
    const int hz = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0
                       ? mode.refresh_rate
                       : 60;
    return MICROS_PER_SECOND / hz;
}

void GameWindow::present(const Graphics& graphics, bool whole) {
    int output_width = 0;
    int output_height = 0;
    // The size is asked in real pixels, since a high-DPI window has more of them than its window
    // size says. Without an area to draw on, the shown copy stays as it was, so shows() still
    // reports a pending change.
    if (SDL_GetRendererOutputSize(renderer_, &output_width, &output_height) != 0 ||
        output_width <= 0 || output_height <= 0) {
        return;
    }
    const ScreenLayout layout = screen_layout(output_width, output_height);
    if (software_) {
        present_smoothed(graphics, layout, whole);
    } else {
        present_scaled(graphics, layout);
    }
    shown_pixels_ = graphics.pixels();
    shown_palette_ = graphics.palette();
}

// The renderer enlarges and smooths the whole screen.
void GameWindow::present_scaled(const Graphics& graphics, const ScreenLayout& layout) {
    upload(graphics);
    SDL_Texture* shown = screen_;
    if (SDL_Texture* target = prescaled(layout)) {
        // Whole factors without smoothing: each row of the enlarged picture
        // comes from one row of the screen.
        SDL_SetRenderTarget(renderer_, target);
        SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
        // Back to the window before the clear and the present, which would otherwise work on the
        // texture.
        SDL_SetRenderTarget(renderer_, nullptr);
        shown = target;
    }
    const SDL_Rect place{layout.x, layout.y, layout.width, layout.height};
    // The black clear makes the borders around the picture; it is repeated each frame because SDL
    // does not promise the old contents after a present.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, shown, nullptr, &place);
    SDL_RenderPresent(renderer_);
}

// The software renderer draws into the window's own image, which keeps the
// rows it drew last: the picture is smoothed here, and a change of a few
// rows is drawn and sent alone.
void GameWindow::present_smoothed(const Graphics& graphics, const ScreenLayout& layout,
                                  bool whole) {
    const bool same_place = picture_ != nullptr && layout == drawn_layout_;
    // A palette change recolours pixels whose indices stayed the same, which a comparison of rows
    // would miss, so it redraws everything.
    const bool partial = !whole && same_place && shown_palette_ == graphics.palette();
    const RowSpan rows =
        partial ? changed_rows(shown_pixels_, graphics.pixels()) : RowSpan{0, SCREEN_HEIGHT};
    // smoothed_picture() has to run before smooth_ and picture_ are used below. For a partial draw
    // the layout is unchanged, so it keeps both.
    if (rows.empty() || !smoothed_picture(layout)) {
        return;
    }
    // Only the changed rows are converted; the others stay in screen_rgb_ from earlier frames. The
    // index counts from the start of the span, hence the offset: for rows 10 to 12, index 0 is the
    // first pixel of row 10.
    pixels_to_rgb(std::span<const std::uint8_t>(graphics.pixels())
                      .subspan(static_cast<std::size_t>(rows.first) * SCREEN_WIDTH,
                               static_cast<std::size_t>(rows.end - rows.first) * SCREEN_WIDTH),
                  graphics.palette(), [&](std::size_t i, Rgb rgb) {
                      screen_rgb_[static_cast<std::size_t>(rows.first) * SCREEN_WIDTH + i] =
                          argb(rgb);
                  });
    const RowSpan reached = partial ? smooth_->picture_rows(rows) : RowSpan{0, layout.height};
    // Locking a band makes `pixels` point at the band's first row, not the picture's.
    const SDL_Rect band{0, reached.first, layout.width, reached.end - reached.first};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(picture_, &band, &pixels, &pitch) != 0) {
        return;
    }
    smooth_->draw(screen_rgb_, reached, static_cast<std::uint32_t*>(pixels), pitch);
    SDL_UnlockTexture(picture_);
    // From the picture's coordinates to the window's: with layout.y 20, a band starting at row 30
    // is placed at row 50.
    const SDL_Rect place{layout.x, layout.y + band.y, band.w, band.h};
    if (!partial) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, picture_, nullptr, &place);
        SDL_RenderPresent(renderer_);
        return;
    }
    SDL_RenderCopy(renderer_, picture_, &band, &place);
    // SDL may only have queued the copy; without the flush the window would be sent its old
    // pixels. The update then sends just this rectangle, where a present would send the whole
    // window.
    SDL_RenderFlush(renderer_);
    SDL_UpdateWindowSurfaceRects(window_, &place, 1);
}

// The smoothing and its picture for `layout`, made anew when it changed.
bool GameWindow::smoothed_picture(const ScreenLayout& layout) {
    // The position is left out: a picture that only moved keeps its pixels. The full layout is
    // still recorded, because present_smoothed() compares the position too.
    const bool same_size = picture_ != nullptr && layout.width == drawn_layout_.width &&
                           layout.height == drawn_layout_.height &&
                           layout.prescale_x == drawn_layout_.prescale_x &&
                           layout.prescale_y == drawn_layout_.prescale_y;
    drawn_layout_ = layout;
    if (same_size) {
        return true;
    }
    if (picture_ != nullptr) {
        SDL_DestroyTexture(picture_);
    }
    // A failure leaves picture_ null, which rules out a partial draw and makes the next call try
    // again.
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 layout.width, layout.height);
    smooth_.emplace(layout);
    return picture_ != nullptr;
}

}  // namespace keluma
