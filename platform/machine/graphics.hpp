#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/machine/ega.hpp"

namespace keluma {

class Backend;
class Terminal;

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 350;

// Card numbers of DETECTGRAPH and the library's result codes.
enum GraphicsDriver : int { DETECT = 0, EGA = 3, EGA64 = 4, VGA = 9 };
constexpr int EGAHI = 1;
constexpr int grOk = 0;
constexpr int grNoInitGraph = -1;
constexpr int grNotDetected = -2;

enum PutMode : int { NORMALPUT = 0, XORPUT = 1 };
constexpr int DEFAULTFONT = 0;
constexpr int SCRIPT_FONT = 5;
constexpr int HORIZDIR = 0;
constexpr int SOLIDFILL = 1;
constexpr bool CLIPON = true;
constexpr bool CLIPOFF = false;

struct ViewPortType {
    int x1 = 0, y1 = 0, x2 = SCREEN_WIDTH - 1, y2 = SCREEN_HEIGHT - 1;
    bool clip = true;
    bool operator==(const ViewPortType&) const = default;
};

// 640 x 350 colour numbers 0..15, row by row.
using Framebuffer = std::array<std::uint8_t, SCREEN_WIDTH * SCREEN_HEIGHT>;

// The graphics library: an EGA 640 x 350 screen with sixteen colours.
// Images are in the EGA plane layout (platform/machine/ega.hpp).
class Graphics {
public:
    // DETECTGRAPH finds graphics hardware when the backend has a display;
    // INITGRAPH and CLOSEGRAPH show and hide the screen through it.
    Graphics(Terminal& terminal, Backend& backend);
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    int REGISTERBGIDRIVER();
    int REGISTERBGIFONT();
    void DETECTGRAPH(int& driver, int& mode);
    void INITGRAPH(int& driver, int& mode, std::string_view path);
    // The result of the last operation that sets one; reading clears it.
    int GRAPHRESULT();
    std::string GRAPHERRORMSG(int code) const;
    void SETGRAPHMODE(int mode);
    void CLOSEGRAPH();
    int GETMAXX() const;
    int GETMAXY() const;

    void PUTIMAGE(int x, int y, std::span<const std::uint8_t> image, PutMode mode);
    void SETCOLOR(int colour);
    int GETCOLOR() const;
    int GETBKCOLOR() const;
    void SETBKCOLOR(int colour);
    void SETFILLSTYLE(int pattern, int colour);
    void BAR(int x1, int y1, int x2, int y2);
    void RECTANGLE(int x1, int y1, int x2, int y2);
    void LINE(int x1, int y1, int x2, int y2);
    void SETPALETTE(int index, int value);
    void SETVIEWPORT(int x1, int y1, int x2, int y2, bool clip);
    void GETVIEWSETTINGS(ViewPortType& viewport) const;
    void CLEARVIEWPORT();
    void CLEARDEVICE();

    // Text in the current style; `text` holds code page 437 bytes.
    void SETTEXTSTYLE(int font, int direction, int size);
    // Scales the Script font only; the bitmap font keeps its size.
    void SETUSERCHARSIZE(int mult_x, int div_x, int mult_y, int div_y);
    void OUTTEXTXY(int x, int y, std::string_view text);
    int TEXTWIDTH(std::string_view text) const;
    int TEXTHEIGHT(std::string_view text) const;

    // For the console and the backends.
    bool is_open() const { return open_; }
    const Framebuffer& pixels() const { return *pixels_; }
    std::uint8_t pixel(int x, int y) const { return pixels()[y * SCREEN_WIDTH + x]; }
    // Sets a screen pixel, ignoring viewport and mode; off-screen is ignored.
    void put_pixel(int x, int y, std::uint8_t colour);
    const std::array<std::uint8_t, 16>& palette() const { return palette_; }
    Rgb rgb_at(int x, int y) const { return ega_to_rgb(palette_[pixel(x, y)]); }
    // Rises whenever the visible screen (pixels or palette) changes.
    std::uint64_t generation() const { return generation_; }

private:
    // A window in screen coordinates, both corners inclusive.
    struct Window {
        int x1, y1, x2, y2;
    };

    // Every drawing operation starts here: before INITGRAPH it writes the
    // library's message and ends the program with exit code 1.
    void require_open() const;
    // The mode's start: a cleared screen and every setting at its default.
    void start_mode();
    void touch() { ++generation_; }
    std::uint8_t* screen_row(int y) { return pixels_->data() + y * SCREEN_WIDTH; }
    // Where drawing may reach: the viewport when it clips, else the screen.
    Window clip_window() const;
    void plot(const Window& clip, int x, int y, std::uint8_t colour);
    void fill(const Window& clip, int x1, int y1, int x2, int y2, std::uint8_t colour);
    void draw_line(const Window& clip, int x1, int y1, int x2, int y2);
    void draw_bitmap_text(const Window& clip, int x, int y, std::string_view text);
    void draw_script_text(const Window& clip, int x, int y, std::string_view text);
    // Script font units at the current size and user scale: the pixel a
    // position falls in, and the pixels a length covers.
    int script_x(int units) const;
    int script_y(int units) const;
    int script_width(int units) const;
    int script_height(int units) const;

    Terminal& terminal_;
    Backend& backend_;
    bool open_ = false;
    int result_ = grOk;
    // On the heap: a machine may live on the stack.
    std::unique_ptr<Framebuffer> pixels_ = std::make_unique<Framebuffer>();
    std::array<std::uint8_t, 16> palette_ = DEFAULT_PALETTE;
    std::uint64_t generation_ = 0;
    std::uint8_t colour_ = 15;
    std::uint8_t background_ = 0;
    std::uint8_t fill_colour_ = 15;
    ViewPortType viewport_{};
    int font_ = DEFAULTFONT;
    int char_size_ = 1;
    int user_mult_x_ = 1, user_div_x_ = 1, user_mult_y_ = 1, user_div_y_ = 1;
};

}  // namespace keluma
