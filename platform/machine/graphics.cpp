/*
 * Draws shapes, images and text into a framebuffer that holds one colour number per pixel, and
 * keeps the mode, palette, viewport and text settings that drawing depends on. INITGRAPH has to
 * succeed first, since drawing calls begin with require_open, which otherwise ends the program.
 * Coordinates arrive relative to the viewport, are moved to screen coordinates, and then pass
 * through a clip window down to plot and fill. Those two helpers write pixels without raising the
 * generation counter; the public operation does that once at its end, so that a reader of the
 * screen can notice the change. Refused parameters leave a code in result_, which waits there for
 * GRAPHRESULT.
 */
#include "platform/machine/graphics.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/backend.hpp"
#include "platform/machine/fonts.hpp"
#include "platform/machine/program_end.hpp"
#include "platform/machine/terminal.hpp"

namespace keluma {

namespace {

constexpr int grInvalidDriver = -4;
constexpr int grFontNotFound = -8;
constexpr int grInvalidMode = -10;
constexpr int grError = -11;

constexpr int MAX_CHAR_SIZE = 10;
constexpr int BITMAP_CELL = 8;

// Keeps the low four bits, so 17 becomes 1 and -1 becomes 15. The palette has sixteen entries and
// rgb_at indexes it with a pixel, so a larger number must not reach the framebuffer.
constexpr std::uint8_t colour_number(int colour) { return static_cast<std::uint8_t>(colour & 15); }

// Each bit of an image plane's byte as a byte of its own (0 or 1), the
// leftmost pixel's first in memory: a plane's eight pixels at once.
constexpr std::array<std::array<std::uint8_t, 8>, 256> spread_bits() {
    std::array<std::array<std::uint8_t, 8>, 256> spread{};
    for (std::size_t byte = 0; byte < spread.size(); ++byte) {
        for (std::size_t k = 0; k < 8; ++k) {
            // Shifting by 7 - k puts the highest bit first: 0x81 spreads to 1, 0, 0, 0, 0, 0, 0,
            // 1.
            spread[byte][k] = static_cast<std::uint8_t>(byte >> (7 - k) & 1);
        }
    }
    return spread;
}
constexpr auto SPREAD_BITS = spread_bits();

// The colour numbers of eight pixels from one byte of each of the four
// planes, as eight bytes in memory order. Every byte of a spread plane is 0
// or 1, so shifting the whole word moves no bit into a neighbour.
std::uint64_t eight_pixels(const std::uint8_t* planes, std::size_t plane_bytes) {
    std::uint64_t colours = 0;
    for (int plane = 0; plane < IMAGE_PLANES; ++plane) {
        std::uint64_t bits = 0;
        const std::uint8_t byte = planes[static_cast<std::size_t>(plane) * plane_bytes];
        // Copying through memory here and again in PUTIMAGE keeps the pixels in order on either
        // endianness, as the shift below acts within each byte.
        std::memcpy(&bits, SPREAD_BITS[byte].data(), sizeof bits);
        // Plane 0 supplies bit 0 of the colour and plane 3 bit 3: a pixel set in planes 0 and 2
        // gets 1 + 4 = 5.
        colours |= bits << plane;
    }
    return colours;
}

// units * numerator / denominator (both positive), rounded down and up.
int scaled_down(int units, int numerator, int denominator) {
    // The product is formed in 64 bits, as units times numerator could overflow an int.
    const long long product = static_cast<long long>(units) * numerator;
    const long long quotient = product / denominator;
    // Division truncates towards zero, so a negative remainder means the quotient is one too high:
    // -7 * 1 / 2 gives -3 with remainder -1, and becomes -4.
    return static_cast<int>(product % denominator < 0 ? quotient - 1 : quotient);
}

int scaled_up(int units, int numerator, int denominator) {
    // Rounding the negated value down and negating again rounds up: 7 * 1 / 2 goes through -4 to
    // 4.
    return -scaled_down(-units, numerator, denominator);
}

}  // namespace

// Both references are kept for the object's lifetime, so the terminal and the backend must outlive
// it. The screen stays closed until INITGRAPH.
Graphics::Graphics(Terminal& terminal, Backend& backend) : terminal_(terminal), backend_(backend) {}

// Driver and font are part of the program; registering cannot fail.
int Graphics::REGISTERBGIDRIVER() { return VGA; }

int Graphics::REGISTERBGIFONT() { return SCRIPT_FONT; }

void Graphics::DETECTGRAPH(int& driver, int& mode) {
    if (backend_.has_display()) {
        driver = VGA;
        mode = EGAHI;
    } else {
        // The result code doubles as the driver number here; INITGRAPH recognises it and stops
        // without overwriting the result.
        driver = grNotDetected;
        mode = 0;
        result_ = grNotDetected;
    }
}

void Graphics::INITGRAPH(int& driver, int& mode, std::string_view /*path*/) {
    // Detection writes its findings into the caller's variables, and the checks below then treat
    // them like a driver and mode that the caller chose.
    if (driver == DETECT) {
        DETECTGRAPH(driver, mode);
    }
    if (driver == grNotDetected) {
        return;
    }
    if (driver != EGA && driver != EGA64 && driver != VGA) {
        result_ = grInvalidDriver;
    } else if (!backend_.has_display()) {
        result_ = grNotDetected;
    } else if (mode != EGAHI) {
        result_ = grInvalidMode;
    } else {
        // The framebuffer and settings are reset before the backend opens the screen, so that it
        // does not open on the pixels of an earlier session.
        start_mode();
        // A screen that cannot be shown is no graphics hardware either.
        open_ = backend_.open_screen();
        result_ = open_ ? grOk : grNotDetected;
    }
}

// Reading is destructive: after a failure the first call returns its code and a second one returns
// grOk. A caller that needs the code twice has to store it.
int Graphics::GRAPHRESULT() { return std::exchange(result_, grOk); }

std::string Graphics::GRAPHERRORMSG(int code) const {
    switch (code) {
        case grOk:
            return "No error";
        case grNoInitGraph:
            return "Graphics not initialized (use InitGraph)";
        case grNotDetected:
            return "No graphics hardware found";
        case grInvalidDriver:
            return "Unknown graphics driver";
        case grFontNotFound:
            return "Unknown font";
        case grInvalidMode:
            return "Graphics mode not supported by the driver";
        case grError:
            return "Invalid graphics parameter";
        default:
            return "Graphics error " + std::to_string(code);
    }
}

void Graphics::SETGRAPHMODE(int mode) {
    require_open();
    if (mode != EGAHI) {
        result_ = grInvalidMode;
        return;
    }
    // Beyond selecting the mode this wipes the screen and puts colours, viewport and text style
    // back to their defaults. An earlier error code in result_ survives.
    start_mode();
}

void Graphics::CLOSEGRAPH() {
    // Closing twice, or before any opening, does not reach the backend. The pixels are left as
    // they are; start_mode clears them at the next opening.
    if (open_) {
        backend_.close_screen();
    }
    open_ = false;
    touch();
}

int Graphics::GETMAXX() const { return SCREEN_WIDTH - 1; }

int Graphics::GETMAXY() const { return SCREEN_HEIGHT - 1; }

void Graphics::PUTIMAGE(int x, int y, std::span<const std::uint8_t> image, PutMode mode) {
    require_open();
    if (!image_complete(image)) {
        return;
    }
    const auto [width, height] = image_size(image);
    const int left = x + viewport_.x1;
    const int top = y + viewport_.y1;
    // An image that crosses the left, top or right screen edge is dropped whole, while one that
    // crosses the bottom is cut by the row count below. The viewport moves the image but does not
    // clip it. At x = 600 a width of 40 still fits, ending at column 639; 41 draws nothing.
    if (left < 0 || top < 0 || left + width - 1 > SCREEN_WIDTH - 1) {
        return;
    }
    const std::size_t plane_bytes = image_plane_bytes(width);
    const std::size_t row_bytes = IMAGE_PLANES * plane_bytes;
    // An image 50 rows high at top = 320 draws 30 rows. With top beyond the screen the count is
    // zero or negative and the loop does not run.
    const int rows = std::min(height, SCREEN_HEIGHT - top);
    for (int row = 0; row < rows; ++row) {
        const std::uint8_t* planes =
            image.data() + IMAGE_HEADER_BYTES + static_cast<std::size_t>(row) * row_bytes;
        std::uint8_t* target = screen_row(top + row) + left;
        // Eight pixels at a time, from one byte of each plane.
        for (std::size_t byte = 0; byte < plane_bytes; ++byte) {
            std::uint64_t colours = eight_pixels(planes + byte, plane_bytes);
            std::uint8_t* pixel = target + 8 * byte;
            // The last byte of a row may hold padding bits. At width 12 the second byte yields
            // min(8, 12 - 8) = 4 pixels, which keeps the copy from touching the screen to the
            // right of the image.
            const std::size_t count =
                std::min<std::size_t>(8, static_cast<std::size_t>(width) - 8 * byte);
            if (mode == XORPUT) {
                // Starts at zero because a short last group loads fewer than eight bytes.
                // Combining colour numbers by XOR means that drawing the same image again at the
                // same place restores what was under it.
                std::uint64_t under = 0;
                std::memcpy(&under, pixel, count);
                colours ^= under;
            }
            std::memcpy(pixel, &colours, count);
        }
    }
    touch();
}

void Graphics::SETCOLOR(int colour) {
    require_open();
    colour_ = colour_number(colour);
}

int Graphics::GETCOLOR() const { return colour_; }

int Graphics::GETBKCOLOR() const { return background_; }

void Graphics::SETBKCOLOR(int colour) {
    require_open();
    background_ = colour_number(colour);
}

// Only solid filling is drawn; other patterns fill solidly as well.
void Graphics::SETFILLSTYLE(int /*pattern*/, int colour) {
    require_open();
    fill_colour_ = colour_number(colour);
}

void Graphics::BAR(int x1, int y1, int x2, int y2) {
    require_open();
    // The corners may come in any order; they are sorted because fill draws nothing when left
    // exceeds right or top exceeds bottom.
    fill(clip_window(), std::min(x1, x2) + viewport_.x1, std::min(y1, y2) + viewport_.y1,
         std::max(x1, x2) + viewport_.x1, std::max(y1, y2) + viewport_.y1, fill_colour_);
    touch();
}

void Graphics::RECTANGLE(int x1, int y1, int x2, int y2) {
    require_open();
    const Window clip = clip_window();
    const int left = x1 + viewport_.x1, right = x2 + viewport_.x1;
    const int top = y1 + viewport_.y1, bottom = y2 + viewport_.y1;
    // Neighbouring sides share their corner pixel. Drawing it twice is harmless, as plot stores
    // the colour instead of combining it.
    draw_line(clip, left, top, right, top);
    draw_line(clip, right, top, right, bottom);
    draw_line(clip, right, bottom, left, bottom);
    draw_line(clip, left, bottom, left, top);
    touch();
}

void Graphics::LINE(int x1, int y1, int x2, int y2) {
    require_open();
    draw_line(clip_window(), x1 + viewport_.x1, y1 + viewport_.y1, x2 + viewport_.x1,
              y2 + viewport_.y1);
    touch();
}

void Graphics::SETPALETTE(int index, int value) {
    require_open();
    if (index < 0 || index >= static_cast<int>(palette_.size())) {
        result_ = grError;
        return;
    }
    // Six bits are kept, so 64 becomes 0. The pixels stay as they are, but their visible colours
    // change, hence the touch.
    palette_[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(value & 63);
    touch();
}

void Graphics::SETVIEWPORT(int x1, int y1, int x2, int y2, bool clip) {
    require_open();
    // The viewport has to lie wholly on the screen, because clip_window hands it on as the limit
    // for unchecked framebuffer writes. A refused one leaves the previous viewport in force.
    if (x1 < 0 || y1 < 0 || x2 > GETMAXX() || y2 > GETMAXY() || x1 > x2 || y1 > y2) {
        result_ = grError;
        return;
    }
    viewport_ = {x1, y1, x2, y2, clip};
}

void Graphics::GETVIEWSETTINGS(ViewPortType& viewport) const { viewport = viewport_; }

void Graphics::CLEARVIEWPORT() {
    require_open();
    // Uses the viewport itself instead of clip_window, which would be the whole screen when
    // clipping is off.
    const Window window{viewport_.x1, viewport_.y1, viewport_.x2, viewport_.y2};
    fill(window, window.x1, window.y1, window.x2, window.y2, 0);
    touch();
}

void Graphics::CLEARDEVICE() {
    require_open();
    pixels_->fill(0);
    touch();
}

void Graphics::SETTEXTSTYLE(int font, int /*direction*/, int size) {
    require_open();
    // Text always runs across; size 0 (the user size alone) counts as 1.
    if (font == DEFAULTFONT || font == SCRIPT_FONT) {
        font_ = font;
    } else {
        font_ = DEFAULTFONT;
        result_ = grFontNotFound;
    }
    // The size is applied even when the font was unknown and the default took its place.
    char_size_ = std::clamp(size, 1, MAX_CHAR_SIZE);
}

// The user scale applies to the Script font only: the bitmap font keeps
// its 8 x 8 cells at every size.
void Graphics::SETUSERCHARSIZE(int mult_x, int div_x, int mult_y, int div_y) {
    require_open();
    // All four must be positive, as scaled_down divides by the divisors and expects positive
    // factors. A single bad value leaves the previous scale whole.
    if (mult_x <= 0 || div_x <= 0 || mult_y <= 0 || div_y <= 0) {
        result_ = grError;
        return;
    }
    user_mult_x_ = mult_x;
    user_div_x_ = div_x;
    user_mult_y_ = mult_y;
    user_div_y_ = div_y;
}

void Graphics::OUTTEXTXY(int x, int y, std::string_view text) {
    require_open();
    const Window clip = clip_window();
    if (font_ == SCRIPT_FONT) {
        draw_script_text(clip, x + viewport_.x1, y + viewport_.y1, text);
    } else {
        draw_bitmap_text(clip, x + viewport_.x1, y + viewport_.y1, text);
    }
    touch();
}

int Graphics::TEXTWIDTH(std::string_view text) const {
    if (font_ != SCRIPT_FONT) {
        return BITMAP_CELL * char_size_ * static_cast<int>(text.size());
    }
    int units = 0;
    for (const char character : text) {
        const StrokeGlyph& glyph = script_glyph(static_cast<std::uint8_t>(character));
        // Advances are summed in font units and rounded once at the end. At half scale two
        // advances of 5 give 10 / 2 = 5 pixels; rounding each would give 3 + 3 = 6.
        units += glyph.right - glyph.left;
    }
    return script_width(units);
}

int Graphics::TEXTHEIGHT(std::string_view /*text*/) const {
    return font_ == SCRIPT_FONT ? script_height(script_cell().height()) : BITMAP_CELL * char_size_;
}

void Graphics::put_pixel(int x, int y, std::uint8_t colour) {
    if (x < 0 || y < 0 || x >= SCREEN_WIDTH || y >= SCREEN_HEIGHT) {
        return;
    }
    std::uint8_t& pixel = screen_row(y)[x];
    // Writing the colour that is already there leaves the generation alone, so repeated identical
    // writes do not look like a screen change.
    if (pixel != colour) {
        pixel = colour;
        touch();
    }
}

void Graphics::require_open() const {
    // Runs before an operation changes any state. It does not return when the screen is closed, so
    // callers need no check of their own.
    if (!open_) {
        terminal_.write_line("BGI Error: " + GRAPHERRORMSG(grNoInitGraph));
        end_program(1);
    }
}

void Graphics::start_mode() {
    pixels_->fill(0);
    palette_ = DEFAULT_PALETTE;
    colour_ = 15;
    background_ = 0;
    fill_colour_ = 15;
    viewport_ = ViewPortType{};
    font_ = DEFAULTFONT;
    char_size_ = 1;
    user_mult_x_ = user_div_x_ = user_mult_y_ = user_div_y_ = 1;
    touch();
}

Graphics::Window Graphics::clip_window() const {
    if (viewport_.clip) {
        return {viewport_.x1, viewport_.y1, viewport_.x2, viewport_.y2};
    }
    // Even without viewport clipping the limit is the screen. Together with the check in
    // SETVIEWPORT this keeps the window inside the framebuffer, which plot and fill rely on.
    return {0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1};
}

void Graphics::plot(const Window& clip, int x, int y, std::uint8_t colour) {
    if (x >= clip.x1 && x <= clip.x2 && y >= clip.y1 && y <= clip.y2) {
        screen_row(y)[x] = colour;
    }
}

void Graphics::fill(const Window& clip, int x1, int y1, int x2, int y2, std::uint8_t colour) {
    // Intersects the rectangle with the window, both ends inclusive: 600 to 700 on the full screen
    // becomes 600 to 639, or 40 pixels. Where they do not overlap, left exceeds right or top
    // exceeds bottom, and the loop condition stops it before a negative count is used.
    const int left = std::max(x1, clip.x1), right = std::min(x2, clip.x2);
    const int top = std::max(y1, clip.y1), bottom = std::min(y2, clip.y2);
    for (int y = top; left <= right && y <= bottom; ++y) {
        std::fill_n(screen_row(y) + left, right - left + 1, colour);
    }
}

void Graphics::draw_line(const Window& clip, int x1, int y1, int x2, int y2) {
    // Bresenham over all octants, both end points drawn.
    const int dx = std::abs(x2 - x1), step_x = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), step_y = y1 < y2 ? 1 : -1;
    // The error term decides which axis advances. From (0,0) to (3,1) it starts at 3 - 1 = 2, and
    // the pixels are (0,0), (1,0), (2,1) and (3,1).
    int error = dx + dy;
    for (int x = x1, y = y1;;) {
        // Clipping is done pixel by pixel, so a partly hidden line keeps the same course as the
        // full one. The walk still covers its hidden part.
        plot(clip, x, y, colour_);
        if (x == x2 && y == y2) {
            return;
        }
        // Taken once before both tests, since the first one changes error. When both hold, the
        // step is diagonal.
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += step_x;
        }
        if (twice <= dx) {
            error += dx;
            y += step_y;
        }
    }
}

void Graphics::draw_bitmap_text(const Window& clip, int x, int y, std::string_view text) {
    const int n = char_size_;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // At size 3 a cell is 24 pixels wide, so the third character starts 48 pixels to the right
        // of x.
        const int left = x + static_cast<int>(i) * BITMAP_CELL * n;
        const auto& glyph = glyph_8x8(static_cast<std::uint8_t>(text[i]));
        for (int row = 0; row < BITMAP_CELL; ++row) {
            for (int column = 0; column < BITMAP_CELL; ++column) {
                if ((glyph[row] & (0x80 >> column)) != 0) {
                    const int px = left + column * n, py = y + row * n;
                    // Each set bit becomes a block of n by n pixels. Clear bits draw nothing, so
                    // the background shows through the text.
                    fill(clip, px, py, px + n - 1, py + n - 1, colour_);
                }
            }
        }
    }
}

void Graphics::draw_script_text(const Window& clip, int x, int y, std::string_view text) {
    const int top = script_cell().top;
    int pen = 0;  // font units from the text's left edge
    for (const char character : text) {
        const StrokeGlyph& glyph = script_glyph(static_cast<std::uint8_t>(character));
        for (const auto& stroke : glyph.strokes) {
            int last_x = 0, last_y = 0;
            for (std::size_t i = 0; i < stroke.size(); ++i) {
                // The pen is added before scaling, so rounding errors do not build up from one
                // character to the next. Subtracting left puts the glyph's left bound at the pen,
                // and subtracting top below puts the cell's first row at y.
                const int px = x + script_x(pen + stroke[i].x - glyph.left);
                const int py = y + script_y(stroke[i].y - top);
                if (i == 0) {
                    // The first point is drawn on its own, so that a stroke of a single point
                    // still leaves a dot.
                    plot(clip, px, py, colour_);
                } else {
                    draw_line(clip, last_x, last_y, px, py);
                }
                last_x = px;
                last_y = py;
            }
        }
        pen += glyph.right - glyph.left;
    }
}

// Positions round down, lengths up: a glyph's last row stays inside the
// cell's height at every scale.
int Graphics::script_x(int units) const {
    // With a user scale of 1/2 at size 1, a cell of 5 rows has its last row at 4 / 2 = 2, within
    // the 3 rows that script_height gives.
    return scaled_down(units, char_size_ * user_mult_x_, user_div_x_);
}

int Graphics::script_y(int units) const {
    return scaled_down(units, char_size_ * user_mult_y_, user_div_y_);
}

int Graphics::script_width(int units) const {
    return scaled_up(units, char_size_ * user_mult_x_, user_div_x_);
}

int Graphics::script_height(int units) const {
    return scaled_up(units, char_size_ * user_mult_y_, user_div_y_);
}

}  // namespace keluma
