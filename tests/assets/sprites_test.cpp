#include "assets/sprites.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "game/spiel.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/machine.hpp"
#include "platform/program_end.hpp"
#include "tests/support/test_support.hpp"

namespace keluma {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Palette = std::array<std::int16_t, 16>;

// A game at program start over a headless backend.
class Testspiel {
public:
    Testspiel() : backend_(make_headless_backend({})), m_(*backend_, out_, in_), spiel(m_) {}

private:
    std::ostringstream out_;
    std::istringstream in_;
    std::unique_ptr<Backend> backend_;
    Machine m_;

public:
    Spiel spiel;
};

// An image of w x h pixels in the plane layout, its pixel bytes counting up.
Bytes bild(int w, int h) {
    Bytes b = {static_cast<std::uint8_t>((w - 1) & 0xFF), static_cast<std::uint8_t>((w - 1) >> 8),
               static_cast<std::uint8_t>((h - 1) & 0xFF), static_cast<std::uint8_t>((h - 1) >> 8)};
    const int pixelbytes = h * 4 * ((w + 7) / 8);
    for (int i = 0; i < pixelbytes; ++i) b.push_back(static_cast<std::uint8_t>(i * 7 + 1));
    return b;
}

void wort(std::string& out, int wert) {
    out += static_cast<char>(wert & 0xFF);
    out += static_cast<char>((wert >> 8) & 0xFF);
}

// A sprite file: palette, size n, n + 1 data records with `hoch` as their
// high bytes; the last record's low byte is `rest`.
std::string sprite_datei(const Palette& palette, int n, const Bytes& daten, std::uint8_t hoch = 0,
                         std::uint8_t rest = 0x5A) {
    std::string out;
    for (std::int16_t wert : palette) wort(out, wert);
    wort(out, n);
    for (std::uint8_t byte : daten) wort(out, byte | hoch << 8);
    wort(out, rest | hoch << 8);
    return out;
}

std::string sprite_datei(const Bytes& daten) {
    return sprite_datei(Palette{}, static_cast<int>(daten.size()), daten);
}

void schreiben(const fs::path& datei, const std::string& bytes) {
    std::ofstream(datei, std::ios::binary) << bytes;
}

Bytes lesen(const std::string& datei, Palette& palette) {
    return sprite_datei_lesen(datei, palette);
}

Bytes lesen(const std::string& datei) {
    Palette palette;
    return lesen(datei, palette);
}

// The program end that loading `datei` stops with.
ProgramEnd abbruch(const std::string& datei) {
    return test::program_end_of([&datei] { lesen(datei); });
}

TEST(SpriteDatei, GoodFileGivesItsImageBytesAndPalette) {
    test::WorkingDirectory dir(false);
    const Palette palette = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 47, -1, 0x1234, 63};
    const Bytes daten = bild(9, 2);
    schreiben("mops.pic", sprite_datei(palette, static_cast<int>(daten.size()), daten));

    Palette gelesen{};
    EXPECT_EQ(lesen("mops.pic", gelesen), daten);
    EXPECT_EQ(gelesen, palette);
}

TEST(SpriteDatei, BytesAfterTheLastRecordAreNotRead) {
    test::WorkingDirectory dir(false);
    const Bytes daten = bild(16, 3);
    schreiben("mops.pic", sprite_datei(daten) + std::string(1000, '\xFF'));
    EXPECT_EQ(lesen("mops.pic"), daten);
}

TEST(SpriteDatei, HighBytesOfTheDataRecordsAreIgnored) {
    test::WorkingDirectory dir(false);
    const Bytes daten = bild(35, 40);
    schreiben("a.pic", sprite_datei(Palette{}, static_cast<int>(daten.size()), daten, 0x00));
    schreiben("b.pic", sprite_datei(Palette{}, static_cast<int>(daten.size()), daten, 0xA7, 0xEE));
    EXPECT_EQ(lesen("a.pic"), daten);
    EXPECT_EQ(lesen("b.pic"), daten);
}

TEST(SpriteDatei, ImageBytesBeyondItsRowsAreKept) {
    test::WorkingDirectory dir(false);
    Bytes daten = bild(8, 1);
    daten.insert(daten.end(), {9, 8, 7});
    schreiben("mops.pic", sprite_datei(daten));
    EXPECT_EQ(lesen("mops.pic"), daten);
}

TEST(SpriteDatei, UnusableFilesStopWithRuntimeErrorNamingTheFile) {
    struct Fall {
        const char* was;
        std::string bytes;
        int fehler;
        const char* grund;
    };
    const Bytes voll = bild(35, 40);  // 804 bytes
    const std::string gut = sprite_datei(voll);
    Bytes zu_kurz = voll;
    zu_kurz.resize(600);
    Bytes breit = bild(8, 1);
    breit[0] = breit[1] = 0xFF;  // 65536 pixels wide
    const std::vector<Fall> faelle = {
        {"empty file", "", 100, "file ends after 0 of 34 bytes"},
        {"header cut", gut.substr(0, 33), 100, "file ends after 33 of 34 bytes"},
        {"last record cut in half (2n + 35 bytes)", gut.substr(0, gut.size() - 1), 100,
         "file ends after 1643 of 1644 bytes"},
        {"last record missing", gut.substr(0, gut.size() - 2), 100,
         "file ends after 1642 of 1644 bytes"},
        {"n = 0", sprite_datei(Palette{}, 0, {}), 100, "image size 0 is not positive"},
        {"n = -1", sprite_datei(Palette{}, -1, {}), 100, "image size -1 is not positive"},
        {"n = -32768", sprite_datei(Palette{}, -32768, {}), 100,
         "image size -32768 is not positive"},
        // n = 1 reads two data records: 38 bytes are enough, 37 are not.
        {"n = 1", sprite_datei(Palette{}, 1, {0x22}), 100,
         "image size 1 holds no width and height"},
        {"n = 1 cut", sprite_datei(Palette{}, 1, {0x22}).substr(0, 37), 100,
         "file ends after 37 of 38 bytes"},
        {"n = 3", sprite_datei(Bytes{0, 0, 0}), 100, "image size 3 holds no width and height"},
        {"rows missing", sprite_datei(zu_kurz), 100,
         "image of 35 x 40 pixels needs 804 bytes, has 600"},
        {"one row byte missing", sprite_datei(Bytes(voll.begin(), voll.end() - 1)), 100,
         "image of 35 x 40 pixels needs 804 bytes, has 803"},
        {"widest image word", sprite_datei(breit), 100,
         "image of 65536 x 1 pixels needs 32772 bytes, has 8"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.was);
        test::WorkingDirectory dir(false);
        schreiben("Kirsche.pic", fall.bytes);
        const ProgramEnd end = abbruch("Kirsche.pic");
        EXPECT_EQ(end.exit_code, fall.fehler);
        EXPECT_EQ(end.diagnostic,
                  "Runtime error " + std::to_string(fall.fehler) + ": Kirsche.pic: " + fall.grund);
    }
}

TEST(SpriteDatei, MissingFileAndDirectoryStopWithTheirErrors) {
    test::WorkingDirectory dir(false);
    ProgramEnd end = abbruch("zitrone.pic");
    EXPECT_EQ(end.exit_code, 2);
    EXPECT_EQ(end.diagnostic.rfind("Runtime error 2: zitrone.pic", 0), 0u) << end.diagnostic;

    fs::create_directory("zitrone.pic");
    end = abbruch("zitrone.pic");
    EXPECT_EQ(end.exit_code, 100);
    EXPECT_EQ(end.diagnostic.rfind("Runtime error 100: zitrone.pic", 0), 0u) << end.diagnostic;
}

TEST(SPRITES_EINLESEN, LoadsAllSixteenWithThePaletteOfTheLast) {
    test::WorkingDirectory dir;
    const Palette erste = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    const Palette letzte = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const Bytes mops = bild(35, 40);
    const Bytes herz = bild(40, 35);
    schreiben("mops.pic", sprite_datei(erste, static_cast<int>(mops.size()), mops));
    schreiben("kelu-4.pic", sprite_datei(letzte, static_cast<int>(herz.size()), herz));

    Testspiel t;
    SPRITES_EINLESEN(t.spiel);
    const Spielzustand& z = t.spiel.z;
    EXPECT_EQ(z.PAL, letzte);
    EXPECT_EQ(z.BILD[1], mops);
    EXPECT_EQ(z.BILD[16], herz);
    for (std::size_t i = 2; i <= 15; ++i) {
        EXPECT_EQ(z.BILD[i], lesen(z.DATEINAME[i])) << z.DATEINAME[i];
    }
}

TEST(SPRITES_EINLESEN, StopsAtTheFirstFileItCannotReadKeepingTheEarlierOnes) {
    test::WorkingDirectory dir;
    // The names keep their letter case: "banane.pic" is not "Banane.pic".
    fs::rename("Banane.pic", "banane.pic");
    Testspiel t;
    try {
        SPRITES_EINLESEN(t.spiel);
        FAIL() << "loaded without Banane.pic";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.exit_code, 2);
        EXPECT_EQ(end.diagnostic.rfind("Runtime error 2: Banane.pic", 0), 0u) << end.diagnostic;
    }
    const Spielzustand& z = t.spiel.z;
    EXPECT_FALSE(z.BILD[3].empty());
    EXPECT_TRUE(z.BILD[4].empty());
    EXPECT_TRUE(z.BILD[5].empty());
}

// Width, height and colour numbers of a loaded image.
struct Bild {
    explicit Bild(const Bytes& b)
        : daten(b), breite((b[0] | b[1] << 8) + 1), hoehe((b[2] | b[3] << 8) + 1) {}
    int farbe(int x, int y) const {
        const int ebene = (breite + 7) / 8;
        int f = 0;
        for (int e = 0; e < 4; ++e) {
            const std::uint8_t byte = daten[4 + (y * 4 + e) * ebene + x / 8];
            f |= (byte >> (7 - x % 8) & 1) << e;
        }
        return f;
    }
    // The number of pixels of other colour than 0 outside the rectangle
    // [x1, x2) x [y1, y2).
    int ausserhalb(int x1, int y1, int x2, int y2) const {
        int n = 0;
        for (int y = 0; y < hoehe; ++y) {
            for (int x = 0; x < breite; ++x) {
                n += (x < x1 || x >= x2 || y < y1 || y >= y2) && farbe(x, y) != 0;
            }
        }
        return n;
    }
    const Bytes& daten;
    int breite, hoehe;
};

TEST(ShippedSprites, FitWhereTheGameDrawsThem) {
    struct Grenze {
        std::size_t i;
        int breite, hoehe;  // at most
        const char* warum;
    };
    const std::vector<Grenze> grenzen = {
        {1, 35, 40, "a cell"},
        {2, 35, 45, "drawn at x = 605, every 45 pixels"},
        {3, 35, 40, "a cell"},
        {4, 35, 33, "a cell, 7 pixels lower"},
        {5, 35, 33, "a cell, 7 pixels lower"},
        {6, 35, 33, "a cell, 7 pixels lower; the finale's rings"},
        {7, 35, 33, "a cell, 7 pixels lower; the finale's rings"},
        {8, 35, 33, "a cell, 7 pixels lower"},
        {9, 35, 40, "a cell"},
        {10, 35, 40, "a cell"},
        {11, 45, 31, "every 45 pixels, at y = 319"},
        {12, 35, 28, "a cell, 12 pixels lower"},
        {13, 35, 28, "a cell, 12 pixels lower"},
        {14, 35, 40, "a cell"},
        {15, 60, 40, "the finale's rings, up to x = 580"},
        {16, 60, 40, "the finale's rings, up to x = 580"},
    };
    test::WorkingDirectory dir;
    Testspiel t;
    SPRITES_EINLESEN(t.spiel);
    const Spielzustand& z = t.spiel.z;
    for (const Grenze& g : grenzen) {
        SCOPED_TRACE(z.DATEINAME[g.i] + ": " + g.warum);
        const Bild b(z.BILD[g.i]);
        EXPECT_LE(b.breite, g.breite);
        EXPECT_LE(b.hoehe, g.hoehe);

        Palette palette;
        lesen(z.DATEINAME[g.i], palette);
        for (std::size_t c = 0; c < 16; ++c) EXPECT_EQ(palette[c], DEFAULT_PALETTE[c]);
    }

    // Lawn fills its cell; the pug keeps 2 pixels of background on every
    // side; the empty image is all background and covers both fire frames.
    const Bild rasen(z.BILD[3]);
    EXPECT_EQ(rasen.breite, 35);
    EXPECT_EQ(rasen.hoehe, 40);
    const Bild mops(z.BILD[1]);
    EXPECT_EQ(mops.ausserhalb(2, 2, mops.breite - 2, mops.hoehe - 2), 0);
    const Bild leer(z.BILD[14]);
    EXPECT_EQ(leer.ausserhalb(0, 0, 0, 0), 0);
    for (std::size_t feuer : {12u, 13u}) {
        const Bild f(z.BILD[feuer]);
        EXPECT_GE(leer.breite, f.breite);
        EXPECT_GE(leer.hoehe, 12 + f.hoehe);
    }
}

}  // namespace
}  // namespace keluma
