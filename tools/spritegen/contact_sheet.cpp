/*
 * Lays out sprites and small scenes on one RGB canvas and saves it as a PNG. write_contact_sheet
 * first finds a spot for each scene, because the canvas needs its final height before anything is
 * drawn. Then it paints the sprite grid and, below it, the scenes. A scene is a list of placements
 * that compose merges, in list order, into a Picture of colour numbers; a palette turns those into
 * RGB only when Canvas paints the result.
 */
#include "tools/spritegen/contact_sheet.hpp"

#include <png.h>

#include <algorithm>
#include <stdexcept>

#include "platform/machine/ega.hpp"
#include "tools/spritegen/label_font.hpp"

namespace keluma::spritegen {

namespace {

constexpr int SPRITE_COUNT = 16;
constexpr int SCALE = 3;
constexpr int MARGIN = 20;
constexpr int COLUMNS = 4;
// The 60 counts sprite pixels before scaling: a column is 60 * 3 + 20 = 200 wide, which makes the
// sheet 2 * 20 + 4 * 200 = 840.
constexpr int TILE_WIDTH = 60 * SCALE + 20;
constexpr int TEXT_SCALE = 2;
constexpr int LINE_HEIGHT = (GLYPH_HEIGHT + 2) * TEXT_SCALE;
// 135 for the picture, 40 for two text lines and 16 spare make 191; the picture itself starts 44
// below the tile's top.
constexpr int TILE_HEIGHT = 45 * SCALE + 2 * LINE_HEIGHT + 16;
constexpr int SHEET_WIDTH = 2 * MARGIN + COLUMNS * TILE_WIDTH;

constexpr Rgb BACKGROUND{48, 52, 64};
constexpr Rgb INK{230, 230, 230};
constexpr Rgb FAINT_INK{160, 168, 184};

// RGB raster, three bytes per pixel, rows packed without padding. All drawing ends in fill, which
// does the clipping for the other methods.
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height), rgb_(3u * width * height) {
        fill(0, 0, width, height, BACKGROUND);
    }

    int height() const { return height_; }

    // A rectangle starting at x = -3 with w = 5 paints columns 0 and 1; one wholly outside paints
    // nothing.
    void fill(int x, int y, int w, int h, Rgb colour) {
        for (int py = std::max(y, 0); py < std::min(y + h, height_); ++py) {
            for (int px = std::max(x, 0); px < std::min(x + w, width_); ++px) {
                auto* p = &rgb_[3u * (py * width_ + px)];
                p[0] = colour.r;
                p[1] = colour.g;
                p[2] = colour.b;
            }
        }
    }

    // A pixel becomes a scale x scale block. Its colour number indexes the palette, and the EGA
    // value found there is converted, so numbers must stay in 0..15.
    void picture(int x, int y, const Picture& picture, const Palette& palette, int scale) {
        for (int py = 0; py < picture.height; ++py) {
            for (int px = 0; px < picture.width; ++px) {
                fill(x + px * scale, y + py * scale, scale, scale,
                     ega_to_rgb(palette[picture.at(px, py)]));
            }
        }
    }

    void text(int x, int y, std::string_view text, Rgb colour) {
        for (char c : text) {
            const std::string_view glyph = label_glyph(c);
            for (int row = 0; row < GLYPH_HEIGHT; ++row) {
                for (int column = 0; column < GLYPH_WIDTH; ++column) {
                    // Glyph rows are six characters apart, five cells and a separator: row 2,
                    // column 3 is at 2 * 6 + 3 = 15.
                    if (glyph[row * (GLYPH_WIDTH + 1) + column] == '#') {
                        fill(x + column * TEXT_SCALE, y + row * TEXT_SCALE, TEXT_SCALE, TEXT_SCALE,
                             colour);
                    }
                }
            }
            x += (GLYPH_WIDTH + 1) * TEXT_SCALE;
        }
    }

    void write(const std::filesystem::path& file) const {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(width_);
        image.height = static_cast<png_uint_32>(height_);
        image.format = PNG_FORMAT_RGB;
        // Stride 0 tells libpng that rows are tightly packed, as rgb_ stores them; a zero result
        // means failure, with the reason in image.message.
        if (!png_image_write_to_file(&image, file.c_str(), 0, rgb_.data(), 0, nullptr)) {
            throw std::runtime_error("cannot write " + file.string() + ": " + image.message);
        }
    }

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> rgb_;
};

// A piece of screen: images put at their screen offsets, as the game does.
struct Placement {
    int image;  // 1..16
    int x, y;
    bool exclusive_or = false;
};

struct Scene {
    std::vector<std::string> caption;
    int width, height, scale;
    bool play_palette;  // colour 12 set to 47 as on the playfield
    std::vector<Placement> placements;
};

// Cells 35 x 40 apart; collectibles 7 and fire frames 12 pixels lower.
constexpr int cell_x(int column) { return 35 * column; }
constexpr int cell_y(int row) { return 40 * row; }

Scene play_scene() {
    Scene scene{{"in play, palette 12 = 47:", "devils xor-ed over lawn and black"},
                35 * 6,
                40 * 3,
                SCALE,
                true,
                {}};
    auto& p = scene.placements;
    const char* walls[] = {"LLL...", "..L..L", "LL...L"};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 6; ++column) {
            if (walls[row][column] == 'L') p.push_back({3, cell_x(column), cell_y(row)});
        }
    }
    // Exclusive or mixes with what is already there, so these must come after the walls. Cells (1,
    // 0) and (5, 2) hold a wall; (1, 1) and (3, 2) are black, where the image shows unchanged.
    p.push_back({9, cell_x(1), cell_y(0), true});
    p.push_back({10, cell_x(1), cell_y(1), true});
    p.push_back({9, cell_x(3), cell_y(2), true});
    p.push_back({10, cell_x(5), cell_y(2), true});
    // The pug's step to the right: 17 frames 2 pixels apart, one more 1 pixel
    // short of the cell, then the redraw on it; nothing erases in between.
    int x = cell_x(3);
    // The last frame lands at 105 + 17 * 2 = 139; the push after the loop hits 140.
    for (int frame = 0; frame < 18; ++frame) {
        p.push_back({1, x, cell_y(0)});
        x += 2;
    }
    p.push_back({1, cell_x(4), cell_y(0)});
    p.push_back({4, cell_x(5), cell_y(0) + 7});
    p.push_back({6, cell_x(0), cell_y(1) + 7});
    p.push_back({5, cell_x(3), cell_y(1) + 7});
    p.push_back({7, cell_x(2), cell_y(2) + 7});
    p.push_back({8, cell_x(4), cell_y(2) + 7});
    p.push_back({12, cell_x(4), cell_y(1) + 12});
    return scene;
}

Scene fire_scene() {
    Scene scene{{"fire 1, 2, out"}, 35 * 3, 40, 2, true, {}};
    // Image 12 lies in all three cells, 13 goes over it in the second and third, and 14 goes on
    // last, at the top of the third.
    for (int column = 0; column < 3; ++column) {
        scene.placements.push_back({12, cell_x(column), 12});
    }
    scene.placements.push_back({13, cell_x(1), 12});
    scene.placements.push_back({13, cell_x(2), 12});
    scene.placements.push_back({14, cell_x(2), 0});
    return scene;
}

Scene side_frame_scene() {
    Scene scene{{"side frame"}, 35, 45 * 3, 2, false, {}};
    for (int i = 0; i < 3; ++i) scene.placements.push_back({2, 0, 45 * i});
    return scene;
}

Scene top_frame_scene() {
    Scene scene{{"top frame"}, 45 * 6, 31, 2, false, {}};
    for (int i = 0; i < 6; ++i) scene.placements.push_back({11, 45 * i, 0});
    return scene;
}

// A plain placement copies every pixel, colour 0 included, so it wipes what lay beneath; pixels
// off the screen are dropped. Image numbers start at 1, hence the - 1 for the index.
Picture compose(const Scene& scene, const std::vector<NamedPic>& sprites) {
    Picture screen(scene.width, scene.height);
    for (const Placement& placement : scene.placements) {
        const Picture& image = sprites[placement.image - 1].pic.picture;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const int sx = placement.x + x;
                const int sy = placement.y + y;
                if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height) continue;
                if (placement.exclusive_or) {
                    // Two numbers in 0..15 give another in 0..15, so the result still indexes the
                    // palette: 12 ^ 10 is 6.
                    screen.at(sx, sy) ^= image.at(x, y);
                } else {
                    screen.at(sx, sy) = image.at(x, y);
                }
            }
        }
    }
    return screen;
}

int sprite_rows() { return (SPRITE_COUNT + COLUMNS - 1) / COLUMNS; }

}  // namespace

void write_contact_sheet(const std::vector<NamedPic>& sprites, const std::filesystem::path& png) {
    if (sprites.size() != SPRITE_COUNT)
        throw std::runtime_error("the contact sheet needs 16 sprites");

    const std::vector<Scene> scenes = {play_scene(), side_frame_scene(), fire_scene(),
                                       top_frame_scene()};
    // Scenes flow left to right, wrapping at the sheet's width.
    struct Spot {
        int x, y;
    };
    std::vector<Spot> spots;
    int x = MARGIN;
    int y = MARGIN + sprite_rows() * TILE_HEIGHT;
    int row_height = 0;
    for (const Scene& scene : scenes) {
        const int w = scene.width * scene.scale;
        const int h = static_cast<int>(scene.caption.size()) * LINE_HEIGHT + 4 +
                      scene.height * scene.scale + MARGIN;
        // The first test keeps an overwide scene from leaving an empty row. With x = 760 after the
        // side frame, the 210 wide fire scene would end at 970, past 820, so it wraps; the top
        // frame then ends at 250 + 540 = 790 and stays beside it.
        if (x > MARGIN && x + w > SHEET_WIDTH - MARGIN) {
            x = MARGIN;
            y += row_height;
            row_height = 0;
        }
        spots.push_back({x, y});
        x += w + MARGIN;
        row_height = std::max(row_height, h);
    }
    Canvas canvas(SHEET_WIDTH, y + row_height);

    for (int i = 0; i < SPRITE_COUNT; ++i) {
        const int tx = MARGIN + (i % COLUMNS) * TILE_WIDTH;
        const int ty = MARGIN + (i / COLUMNS) * TILE_HEIGHT;
        const Picture& picture = sprites[i].pic.picture;
        canvas.text(tx, ty, std::to_string(i + 1) + " " + sprites[i].name, INK);
        canvas.text(tx, ty + LINE_HEIGHT,
                    std::to_string(picture.width) + " x " + std::to_string(picture.height),
                    FAINT_INK);
        canvas.picture(tx, ty + 2 * LINE_HEIGHT + 4, picture, sprites[i].pic.palette, SCALE);
    }

    for (std::size_t s = 0; s < scenes.size(); ++s) {
        const Scene& scene = scenes[s];
        int ty = spots[s].y;
        for (const std::string& line : scene.caption) {
            canvas.text(spots[s].x, ty, line, INK);
            ty += LINE_HEIGHT;
        }
        // One palette serves the whole scene, whichever sprites it mixes: the last sprite's.
        Palette palette = sprites.back().pic.palette;
        if (scene.play_palette) palette[12] = 47;
        canvas.picture(spots[s].x, ty + 4, compose(scene, sprites), palette, scene.scale);
    }
    canvas.write(png);
}

}  // namespace keluma::spritegen
