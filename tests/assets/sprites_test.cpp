/*
 * Tests the sprite loader, first on files built word by word, then on the sprites shipped with the
 * game. The sprite_datei helpers put a file together, write_file lays it into the test machine's
 * directory, and lesen or abbruch loads it and hands back the image bytes or the program end. The
 * SPRITES_EINLESEN tests fill all sixteen picture slots of a Spiel and look at order, name lookup
 * and the fallback folder. The last test holds the real pictures to the sizes that the drawing
 * code leaves room for.
 */
#include "assets/sprites.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "game/spiel.hpp"
#include "platform/machine/ega.hpp"
#include "platform/machine/program_end.hpp"
#include "tests/support/images.hpp"
#include "tests/support/test_machine.hpp"
#include "tests/support/test_support.hpp"

namespace keluma {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Palette = std::array<std::int16_t, 16>;
using test::patterned_image;
using test::TestMachine;
using test::write_file;

// Appends the low 16 bits, low byte first. Negative values come out in two's complement: -1 as FF
// FF, -32768 as 00 80.
void wort(std::string& out, int wert) {
    out += static_cast<char>(wert & 0xFF);
    out += static_cast<char>((wert >> 8) & 0xFF);
}

// A sprite file: palette, size n, n + 1 data records with `hoch` as their
// high bytes; the last record's low byte is `rest`.
std::string sprite_datei(const Palette& palette, int n, const Bytes& daten, std::uint8_t hoch = 0,
                         std::uint8_t rest = 0x5A) {
    // The length is 32 bytes of palette, 2 of size and 2 for each of the n + 1 records: 2n + 36
    // when `daten` holds n bytes. `n` is passed apart from `daten` so that a test can write a size
    // that the data does not match.
    std::string out;
    for (std::int16_t wert : palette) wort(out, wert);
    wort(out, n);
    // The shift binds tighter than the or: byte 0x22 with `hoch` 0xA7 becomes the word 0xA722,
    // stored as 22 A7.
    for (std::uint8_t byte : daten) wort(out, byte | hoch << 8);
    wort(out, rest | hoch << 8);
    return out;
}

// For tests that do not look at the palette: all its entries are 0, and n is the true number of
// bytes.
std::string sprite_datei(const Bytes& daten) {
    return sprite_datei(Palette{}, static_cast<int>(daten.size()), daten);
}

Bytes lesen(TestMachine& t, const std::string& datei, Palette& palette) {
    return sprite_datei_lesen(t.m.files, datei, palette);
}

Bytes lesen(TestMachine& t, const std::string& datei) {
    Palette palette;
    return lesen(t, datei, palette);
}

// The program end that loading `datei` stops with.
ProgramEnd abbruch(TestMachine& t, const std::string& datei) {
    // For files that must fail: the bytes a successful load would return are dropped here.
    return test::program_end_of([&] { lesen(t, datei); });
}

TEST(SpriteDatei, GoodFileGivesItsImageBytesAndPalette) {
    TestMachine t;
    // Besides ordinary colours the palette holds -1 and 0x1234, which come back unchanged only if
    // each entry is read as a whole signed 16-bit word.
    const Palette palette = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 47, -1, 0x1234, 63};
    const Bytes daten = patterned_image(9, 2);
    write_file(t.file("mops.pic"), sprite_datei(palette, static_cast<int>(daten.size()), daten));

    Palette gelesen{};
    EXPECT_EQ(lesen(t, "mops.pic", gelesen), daten);
    EXPECT_EQ(gelesen, palette);
}

TEST(SpriteDatei, BytesAfterTheLastRecordAreNotRead) {
    TestMachine t;
    const Bytes daten = patterned_image(16, 3);
    // A loader that went by the file's length instead of n would return these bytes as part of the
    // image.
    write_file(t.file("mops.pic"), sprite_datei(daten) + std::string(1000, '\xFF'));
    EXPECT_EQ(lesen(t, "mops.pic"), daten);
}

TEST(SpriteDatei, HighBytesOfTheDataRecordsAreIgnored) {
    TestMachine t;
    const Bytes daten = patterned_image(35, 40);
    const int n = static_cast<int>(daten.size());
    write_file(t.file("a.pic"), sprite_datei(Palette{}, n, daten, 0x00));
    // Same image as a.pic, but with other high bytes and another last record; equal results show
    // that neither reaches the image.
    write_file(t.file("b.pic"), sprite_datei(Palette{}, n, daten, 0xA7, 0xEE));
    EXPECT_EQ(lesen(t, "a.pic"), daten);
    EXPECT_EQ(lesen(t, "b.pic"), daten);
}

TEST(SpriteDatei, ImageBytesBeyondItsRowsAreKept) {
    TestMachine t;
    Bytes daten = patterned_image(8, 1);
    // An image of 8 x 1 takes 4 + 4 = 8 bytes, so n becomes 11 and all eleven must come back, not
    // just the eight that the picture needs.
    daten.insert(daten.end(), {9, 8, 7});
    write_file(t.file("mops.pic"), sprite_datei(daten));
    EXPECT_EQ(lesen(t, "mops.pic"), daten);
}

TEST(SpriteDatei, UnusableFilesStopWithRuntimeErrorNamingTheFile) {
    struct Fall {
        const char* was;
        std::string bytes;
        int fehler;
        const char* grund;
    };
    // Two words of size, then 40 rows of 4 planes with 5 bytes each, since 35 pixels round up to 5
    // bytes: 4 + 40 * 4 * 5 = 804.
    const Bytes voll = patterned_image(35, 40);  // 804 bytes
    // The complete file has 2 * 804 + 36 = 1644 bytes, the total that the cut cases below name.
    const std::string gut = sprite_datei(voll);
    Bytes zu_kurz = voll;
    // The size words still say 35 x 40 while n says 600: the file is complete and only the image
    // in it is too short.
    zu_kurz.resize(600);
    Bytes breit = patterned_image(8, 1);
    // The stored width is one less than the real one, so FF FF means 65536 pixels. A row then
    // takes 4 * 8192 bytes, with the 4 of the size words 32772, while n stays 8.
    breit[0] = breit[1] = 0xFF;  // 65536 pixels wide
    // The rows also pin the order of the checks: a file with n = 1 that is one byte short is
    // reported as cut, not as too small for a width and height, so the length is checked before
    // the image.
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
        // A fresh machine for each case, so that no file or state carries over from the one
        // before.
        TestMachine t;
        write_file(t.file("Kirsche.pic"), fall.bytes);
        const ProgramEnd end = abbruch(t, "Kirsche.pic");
        EXPECT_EQ(end.exit_code, fall.fehler);
        EXPECT_EQ(end.diagnostic,
                  "Runtime error " + std::to_string(fall.fehler) + ": Kirsche.pic: " + fall.grund);
    }
}

TEST(SpriteDatei, MissingFileAndDirectoryStopWithTheirErrors) {
    TestMachine t;
    // The same name is tried twice: with nothing there it ends in error 2, and once a directory
    // stands under it in error 5.
    ProgramEnd end = abbruch(t, "zitrone.pic");
    EXPECT_EQ(end.exit_code, 2);
    EXPECT_EQ(end.diagnostic, "Runtime error 2: zitrone.pic: No such file or directory");

    // A directory is no file to open.
    fs::create_directory(t.file("zitrone.pic"));
    end = abbruch(t, "zitrone.pic");
    EXPECT_EQ(end.exit_code, 5);
    EXPECT_EQ(end.diagnostic, "Runtime error 5: zitrone.pic: Is a directory");
}

TEST(SPRITES_EINLESEN, LoadsAllSixteenWithThePaletteOfTheLast) {
    TestMachine t({.sprites = true});
    // The first and the last file get different palettes, so that the check on PAL can tell which
    // of them was kept.
    const Palette erste = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    const Palette letzte = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const Bytes mops = patterned_image(35, 40);
    const Bytes herz = patterned_image(40, 35);
    write_file(t.file("mops.pic"), sprite_datei(erste, static_cast<int>(mops.size()), mops));
    write_file(t.file("kelu-4.pic"), sprite_datei(letzte, static_cast<int>(herz.size()), herz));

    SPRITES_EINLESEN(t.spiel);
    const Spielzustand& z = t.spiel.z;
    EXPECT_EQ(z.PAL, letzte);
    EXPECT_EQ(z.BILD[1], mops);
    EXPECT_EQ(z.BILD[16], herz);
    for (std::size_t i = 2; i <= 15; ++i) {
        // Loading each file singly by its DATEINAME gives the expected bytes, so a picture that
        // landed in the wrong slot shows up.
        EXPECT_EQ(z.BILD[i], lesen(t, z.DATEINAME[i])) << z.DATEINAME[i];
    }
}

TEST(SPRITES_EINLESEN, StopsAtTheFirstFileItCannotReadKeepingTheEarlierOnes) {
    TestMachine t({.sprites = true});
    // Banane.pic belongs to slot 4: slot 3 must be filled by then, and slot 4 and the one after it
    // must still be empty.
    fs::remove(t.file("Banane.pic"));
    const ProgramEnd end = test::program_end_of([&t] { SPRITES_EINLESEN(t.spiel); });
    EXPECT_EQ(end.exit_code, 2);
    EXPECT_EQ(end.diagnostic, "Runtime error 2: Banane.pic: No such file or directory");
    const Spielzustand& z = t.spiel.z;
    EXPECT_FALSE(z.BILD[3].empty());
    EXPECT_TRUE(z.BILD[4].empty());
    EXPECT_TRUE(z.BILD[5].empty());
}

TEST(SPRITES_EINLESEN, FindsTheFilesWhateverTheCaseOfTheirNames) {
    TestMachine t({.sprites = true});
    // Read before the renaming, as the reference for what slot 1 must hold afterwards.
    const Bytes mops = lesen(t, "mops.pic");
    // As from an old disk: every name in capitals, one in another case.
    std::vector<std::string> namen;
    // The names are collected first, because it is unspecified whether a running
    // directory_iterator sees entries renamed under it.
    for (const auto& eintrag : fs::directory_iterator(t.dir())) {
        namen.push_back(eintrag.path().filename().string());
    }
    for (const std::string& name : namen) {
        std::string gross = name;
        // toupper is defined only for unsigned char values and EOF, hence the cast before the
        // call.
        for (char& c : gross) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        fs::rename(t.file(name), t.file(gross));
    }
    fs::rename(t.file("KELU-4.PIC"), t.file("Kelu-4.Pic"));
    SPRITES_EINLESEN(t.spiel);
    EXPECT_EQ(t.spiel.z.BILD[1], mops);
    EXPECT_FALSE(t.spiel.z.BILD[16].empty());

    // Two spellings of one name: the first in sorted order is read.
    write_file(t.file("mops.PIC"), "kaputt");
    // Capital letters sort before small ones. Had the other file been chosen, its 6 bytes would
    // have stopped the load, which needs 34 for the header alone.
    EXPECT_EQ(lesen(t, "mops.pic"), mops) << "MOPS.PIC comes before mops.PIC";
}

TEST(SPRITES_EINLESEN, ReadsWhatTheDirectoryLacksFromTheInstalledFolder) {
    test::TempDir installed;
    test::copy_sprites(installed.path());
    // Made without sprites, so what is not written into its directory below has to come from the
    // installed folder.
    TestMachine t;
    t.m.files.read_missing_from(installed.path());
    // The player's own pug, in another letter case, is drawn instead.
    const Bytes eigener_mops = patterned_image(35, 40);
    write_file(t.file("MOPS.PIC"),
               sprite_datei(Palette{}, static_cast<int>(eigener_mops.size()), eigener_mops));
    SPRITES_EINLESEN(t.spiel);
    EXPECT_EQ(t.spiel.z.BILD[1], eigener_mops);
    // A second machine with no sprites of its own shows what the installed folder alone delivers,
    // free of the pug written for the first.
    TestMachine nur_installiert;
    nur_installiert.m.files.read_missing_from(installed.path());
    for (std::size_t i = 2; i <= 16; ++i) {
        EXPECT_EQ(t.spiel.z.BILD[i], lesen(nur_installiert, t.spiel.z.DATEINAME[i]))
            << t.spiel.z.DATEINAME[i];
    }

    // Missing in both: the error names the game's own directory's file.
    fs::remove(installed.path() / "Banane.pic");
    // The file is now in neither place, and the message is the same as without a fallback folder.
    EXPECT_EQ(abbruch(t, "Banane.pic").diagnostic,
              "Runtime error 2: Banane.pic: No such file or directory");
}

TEST(SPRITES_EINLESEN, AMissingFolderOnTheWayIsError3) {
    TestMachine t;
    // The directory itself goes, not just the files in it, which turns error 2 into error 3; the
    // load stops at the first sprite, mops.pic.
    fs::remove_all(t.dir());
    const ProgramEnd end = test::program_end_of([&t] { SPRITES_EINLESEN(t.spiel); });
    EXPECT_EQ(end.exit_code, 3);
    EXPECT_EQ(end.diagnostic, "Runtime error 3: mops.pic: no folder " + t.dir().string());
}

// The number of pixels of other colour than 0 outside the rectangle
// [x1, x2) x [y1, y2) of an image.
int ausserhalb(const Bytes& bild, int x1, int y1, int x2, int y2) {
    // x2 and y2 lie just outside the rectangle. An empty one, such as 0, 0, 0, 0, excludes
    // nothing, so every coloured pixel of the image counts.
    const auto [breite, hoehe] = image_size(bild);
    int n = 0;
    for (int y = 0; y < hoehe; ++y) {
        for (int x = 0; x < breite; ++x) {
            n += (x < x1 || x >= x2 || y < y1 || y >= y2) && image_pixel(bild, x, y) != 0;
        }
    }
    return n;
}

TEST(ShippedSprites, FitWhereTheGameDrawsThem) {
    struct Grenze {
        std::size_t i;
        int breite, hoehe;  // at most
        const char* warum;
    };
    // Each limit is the room left where the picture is drawn. A cell is 35 x 40, so one drawn 7
    // pixels lower may be 33 high and one drawn 12 lower 28. At the screen's edges 605 + 35 and
    // 580 + 60 make 640, and 319 + 31 makes 350.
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
    TestMachine t({.sprites = true});
    SPRITES_EINLESEN(t.spiel);
    const Spielzustand& z = t.spiel.z;
    for (const Grenze& g : grenzen) {
        SCOPED_TRACE(z.DATEINAME[g.i] + ": " + g.warum);
        const auto [breite, hoehe] = image_size(z.BILD[g.i]);
        EXPECT_LE(breite, g.breite);
        EXPECT_LE(hoehe, g.hoehe);

        Palette palette;
        // The palette is read from each file again, because SPRITES_EINLESEN keeps only the last
        // one. With all of them equal to the default, the order of loading cannot change the
        // colours.
        lesen(t, z.DATEINAME[g.i], palette);
        for (std::size_t c = 0; c < 16; ++c) EXPECT_EQ(palette[c], DEFAULT_PALETTE[c]);
    }

    // Lawn fills its cell; the pug keeps 2 pixels of background on every
    // side; the empty image is all background and covers both fire frames.
    const ImageSize rasen = image_size(z.BILD[3]);
    EXPECT_EQ(rasen.width, 35);
    EXPECT_EQ(rasen.height, 40);
    const ImageSize mops = image_size(z.BILD[1]);
    // For a pug of 35 x 40 the rectangle is [2, 33) x [2, 38), which leaves the margin of 2 pixels
    // to be counted.
    EXPECT_EQ(ausserhalb(z.BILD[1], 2, 2, mops.width - 2, mops.height - 2), 0);
    const ImageSize leer = image_size(z.BILD[14]);
    // With the empty rectangle this counts the whole image, so 0 means that no pixel has a colour.
    EXPECT_EQ(ausserhalb(z.BILD[14], 0, 0, 0, 0), 0);
    for (std::size_t feuer : {12u, 13u}) {
        const ImageSize f = image_size(z.BILD[feuer]);
        EXPECT_GE(leer.width, f.width);
        // The fires start 12 pixels below the top of the cell, so the empty image must reach 12
        // further down than they are high: 40 for a fire of 28.
        EXPECT_GE(leer.height, 12 + f.height);
    }
}

}  // namespace
}  // namespace keluma
