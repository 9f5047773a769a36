#include "shell/hauptprogramm.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "assets/sprites.hpp"
#include "platform/cp437.hpp"
#include "platform/fonts.hpp"
#include "platform/graphics.hpp"
#include "platform/machine.hpp"
#include "platform/program_end.hpp"
#include "tests/support/fake_backend.hpp"
#include "tests/support/test_support.hpp"

namespace keluma {
namespace {

namespace fs = std::filesystem;
using test::HeadlessRun;
using test::Png;
using test::read_file;
using test::read_png;
using test::run_headless_game;
using test::WorkingDirectory;

// Shows the title under the first level's banner, then Escape in play ends
// at the highscore screen.
const std::string TITEL_SKRIPT =
    "shot titel\nwait 2500\nkey Esc\nwait 100\nshot highscore\nkey Enter\n";

const std::string SCHWARZ("\x00\x00\x00", 3);
const std::string GRUEN("\x00\xAA\x00", 3);
const std::string ROT("\xAA\x00\x00", 3);
const std::string GELB("\xFF\xFF\x55", 3);

// The screen as the boxed title lines and the level banner leave it, drawn
// straight from the 8 x 8 glyphs at size 2, and the rows of frame flowers
// along the top and the bottom edge as the row flower's image draws them.
std::vector<std::string> erwartetes_titelbild() {
    std::vector<std::string> bild(SCREEN_WIDTH * SCREEN_HEIGHT, SCHWARZ);
    auto zeile = [&](int x0, int y0, const std::string& text, const std::string& farbe) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto& glyph = glyph_8x8(static_cast<std::uint8_t>(text[i]));
            for (int gy = 0; gy < 8; ++gy) {
                for (int gx = 0; gx < 8; ++gx) {
                    if (glyph[gy] & (0x80 >> gx)) {
                        for (int d = 0; d < 4; ++d) {
                            const int x = x0 + 16 * static_cast<int>(i) + 2 * gx + d % 2;
                            const int y = y0 + 2 * gy + d / 2;
                            bild[y * SCREEN_WIDTH + x] = farbe;
                        }
                    }
                }
            }
        }
    };
    zeile(180, 116, cp437("** K E L U M A **"), GRUEN);
    zeile(60, 160, cp437("Für EGA/VGA-Farbkarten 640 x 350"), GELB);
    zeile(120, 136, cp437("Level:1 / Kraftreserven:3"), ROT);

    std::array<std::int16_t, 16> palette{};
    const auto blume = sprite_datei_lesen("blume-q.pic", palette);
    test::FakeMachine r;
    int driver = DETECT;
    int mode = 0;
    r.machine.graphics.DETECTGRAPH(driver, mode);
    r.machine.graphics.INITGRAPH(driver, mode, "");
    for (int i = 1; i <= 13; ++i) {
        r.machine.graphics.PUTIMAGE(45 * i - 15, 0, blume, NORMALPUT);
        r.machine.graphics.PUTIMAGE(45 * i - 15, SCREEN_HEIGHT - 31, blume, NORMALPUT);
    }
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            if (y < 31 || y >= SCREEN_HEIGHT - 31) {
                const Rgb rgb = r.machine.graphics.rgb_at(x, y);
                bild[y * SCREEN_WIDTH + x] = {static_cast<char>(rgb.r), static_cast<char>(rgb.g),
                                              static_cast<char>(rgb.b)};
            }
        }
    }
    return bild;
}

TEST(Titelbild, IsPixelExactUnderTheFirstBanner) {
    WorkingDirectory dir;
    const HeadlessRun run = run_headless_game(TITEL_SKRIPT);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Png shot = read_png(run.captures / "titel.png");
    ASSERT_EQ(shot.width, SCREEN_WIDTH);
    ASSERT_EQ(shot.height, SCREEN_HEIGHT);

    // The banner in the Script font is white and stands above the title;
    // every other pixel is as the boxed lines and the flower rows leave it,
    // and the waiting text at (200, 250) has been erased.
    const auto erwartet = erwartetes_titelbild();
    int banner = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const bool im_banner = y >= 31 && y < 100 && x >= 60;
            if (im_banner && shot.pixel(x, y) == "\xFF\xFF\xFF") {
                ++banner;
                continue;
            }
            ASSERT_EQ(shot.pixel(x, y), erwartet[y * SCREEN_WIDTH + x]) << x << "," << y;
        }
    }
    EXPECT_GT(banner, 200);
}

TEST(Titelbild, EscapeInPlayLeadsThroughTheHighscoresToTheFarewell) {
    WorkingDirectory dir;
    const HeadlessRun run = run_headless_game(TITEL_SKRIPT);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out,
              "KELUMA - Idee, Programm und Grafik: das KELUMA-Team, 2026\n"
              "Vielen Dank für Ihr Interesse...\n");
    // No file at the start: it is created empty, and a score of 0 saves nothing.
    EXPECT_EQ(fs::file_size("KELUMA.dat"), 0u);

    // The ten rows of the default list stand at y = 115, 130, ... 250 in
    // light grey, each with its score's last digit 0 in the same column.
    const Png shot = read_png(run.captures / "highscore.png");
    const std::string HELLGRAU("\xAA\xAA\xAA", 3);
    const int ziffer_x = 250 + 8 * 17;
    const auto& null = glyph_8x8('0');
    for (int platz = 1; platz <= 10; ++platz) {
        const int y = 100 + 15 * platz;
        for (int gy = 0; gy < 8; ++gy) {
            for (int gx = 0; gx < 8; ++gx) {
                const bool gesetzt = null[gy] & (0x80 >> gx);
                EXPECT_EQ(shot.pixel(ziffer_x + gx, y + gy), gesetzt ? HELLGRAU : SCHWARZ)
                    << "place " << platz;
            }
        }
    }
}

TEST(Titelbild, SameScriptGivesByteIdenticalCaptures) {
    std::string erste_aufnahme;
    std::string erster_ton;
    for (int lauf = 0; lauf < 2; ++lauf) {
        WorkingDirectory dir;
        const HeadlessRun run = run_headless_game(TITEL_SKRIPT);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const std::string aufnahme = read_file(run.captures / "titel.png");
        const std::string ton = read_file(run.captures / "sound.log");
        if (lauf == 0) {
            erste_aufnahme = aufnahme;
            erster_ton = ton;
        } else {
            EXPECT_EQ(aufnahme, erste_aufnahme);
            EXPECT_EQ(ton, erster_ton);
        }
    }
}

TEST(Start, MissingSpriteFileStopsWithRuntimeError2) {
    WorkingDirectory dir(false);
    const HeadlessRun run = run_headless_game(TITEL_SKRIPT);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err.rfind("Runtime error 2", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("mops.pic"), std::string::npos) << run.err;
}

TEST(Start, WithoutDisplayWaitsForReturnAndEndsWithTheDriverMessage) {
    WorkingDirectory dir;
    test::FakeBackend backend;
    backend.display = false;
    std::ostringstream out;
    std::istringstream in("\nnoch eine Zeile\n");
    Machine machine(backend, out, in);
    std::ostringstream errors;
    EXPECT_EQ(run_keluma(machine, errors), 0);
    EXPECT_EQ(out.str(),
              "Leider nur für EGA/VGA vorgesehen! Sorry...\n"
              "\aBitte den BGI-Treiber ins Verzeichnis Kopieren...\n\r\n");
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "noch eine Zeile") << "exactly one line is read";
    EXPECT_FALSE(fs::exists("KELUMA.dat"));
}

TEST(Start, ClosingTheWindowEndsInOrderWithoutWaiting) {
    // Closed at the question after the first game, and at its further key.
    for (int schliessen_bei : {1, 2}) {
        WorkingDirectory dir;
        test::FakeBackend backend;
        backend.typing = {keys::ENTER, keys::ENTER};
        backend.close_window_at = schliessen_bei;
        std::ostringstream out;
        std::istringstream in;
        Machine machine(backend, out, in);
        std::ostringstream errors;
        EXPECT_EQ(run_keluma(machine, errors), 0) << errors.str();
        EXPECT_EQ(backend.input_waits, schliessen_bei);
        EXPECT_NE(out.str().find("Vielen Dank für Ihr Interesse..."), std::string::npos)
            << out.str();
        EXPECT_FALSE(machine.graphics.is_open());
    }
}

}  // namespace
}  // namespace keluma
