/*
 * Checks drawn text boxes by counting pixels in the framebuffer, and line input by replaying key
 * scripts against a headless machine. The drawing tests first lay down a known picture, draw over
 * it and then look at which pixels changed. The input tests depend on script time: a wait in the
 * script decides which keys are already buffered when the flush runs and which arrive afterwards.
 */
#include "shell/grafiktext.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/machine/machine.hpp"
#include "shell/tastatur.hpp"
#include "tests/support/test_machine.hpp"

namespace keluma {
namespace {

// A machine in graphics mode over a headless backend running `script`.
test::TestMachine rechner(const std::string& script = "") {
    return test::TestMachine({.headless = true, .script = script, .graphics = true});
}

// Must differ from black and from the text colour 14, since both count as painted over.
constexpr std::uint8_t UNTERGRUND = 5;

// Counts the pixels of the rectangle that no longer show the fill colour.
int uebermalt(const Graphics& g, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            n += g.pixel(x, y) != UNTERGRUND;
        }
    }
    return n;
}

TEST(GRAFIKTEXT, BoxIsOneLargerThanTextWidthAndFiveQuartersHeight) {
    struct Fall {
        std::uint8_t groesse;
        int breite, hoehe;  // of the box: w + 1 by h + 1
    };
    // Two characters at size 2 are 2 * 8 * 2 = 32 pixels wide and 8 * 2 * 5 / 4 = 20 high, so the
    // box is 33 by 21.
    for (const Fall f : {Fall{1, 17, 11}, Fall{2, 33, 21}, Fall{3, 49, 31}}) {
        test::TestMachine r = rechner();
        Graphics& g = r.m.graphics;
        g.SETFILLSTYLE(SOLIDFILL, UNTERGRUND);
        g.BAR(0, 0, 639, 349);
        g.SETCOLOR(14);
        GRAFIKTEXT(r.m, 100, 50, "AB", f.groesse);

        const int x2 = 100 + f.breite - 1;
        const int y2 = 50 + f.hoehe - 1;
        // The count equals the whole area only if the gaps between the strokes are repainted too.
        EXPECT_EQ(uebermalt(g, 100, 50, x2, y2), f.breite * f.hoehe) << int(f.groesse);
        // Nothing outside the box is touched.
        EXPECT_EQ(uebermalt(g, 90, 40, x2 + 10, y2 + 10), f.breite * f.hoehe) << int(f.groesse);
        EXPECT_EQ(g.TEXTWIDTH("x"), 8 * f.groesse) << "the style stays set";
    }
}

TEST(GRAFIKTEXT, EmptyTextDrawsABoxOfWidthOne) {
    test::TestMachine r = rechner();
    Graphics& g = r.m.graphics;
    g.SETFILLSTYLE(SOLIDFILL, UNTERGRUND);
    g.BAR(0, 0, 639, 349);
    GRAFIKTEXT(r.m, 200, 100, "", 1);
    // One column of 11 rows, 100 to 110; the next check reads the lowest of them.
    EXPECT_EQ(uebermalt(g, 190, 90, 220, 130), 11);
    EXPECT_EQ(g.pixel(200, 110), 0);
}

TEST(GRAFIKTEXT, SpacesEraseEarlierText) {
    test::TestMachine r = rechner();
    Graphics& g = r.m.graphics;
    g.SETCOLOR(14);
    GRAFIKTEXT(r.m, 200, 250, "Moment", 1);
    int gelb = 0;
    for (int y = 250; y < 260; ++y) {
        for (int x = 200; x < 248; ++x) {
            gelb += g.pixel(x, y) == 14;
        }
    }
    EXPECT_GT(gelb, 0);
    GRAFIKTEXT(r.m, 200, 250, "      ", 1);
    // These bounds are inclusive, unlike those above: they take in the box's extra column 248 and
    // extra row 260.
    for (int y = 250; y <= 260; ++y) {
        for (int x = 200; x <= 248; ++x) {
            ASSERT_EQ(g.pixel(x, y), 0) << x << "," << y;
        }
    }
}

TEST(BUFREADSTR, TakesAtMostNCharactersWithoutTheReturn) {
    struct Fall {
        std::string script;
        std::string erwartet;
    };
    const Fall faelle[] = {
        {"key Enter\n", ""},
        {"type Mops\nkey Enter\n", "Mops"},
        {"type ABCDEFGHIJ\nkey Enter\n", "ABCDEFGHIJ"},
        {"type ABCDEFGHIJK\nkey Enter\n", "ABCDEFGHIJ"},
        {"type Hund\nkey Backspace Backspace\ntype se\nkey Enter\n", "Huse"},
    };
    for (const Fall& f : faelle) {
        test::TestMachine r = rechner(f.script);
        EXPECT_EQ(BUFREADSTR(r.m, 10), f.erwartet) << f.script;
    }
}

TEST(BUFREADSTR, NeverSeesTheScanCodeThatReadkeyHoldsBack) {
    // Up gives 0 and holds back its scan code 72, an 'H'; the flush keeps it.
    test::TestMachine r = rechner("key Up\nwait 10\ntype Anna\nkey Enter\n");
    // Read before the 10 ms are up, so the flush below cannot take any of Anna's letters.
    EXPECT_EQ(r.m.keyboard.READKEY(), 0);
    TASTATURPUFFER_LOESCHEN(r.m);
    EXPECT_EQ(BUFREADSTR(r.m, 10), "Anna");
    EXPECT_EQ(r.m.keyboard.READKEY(), keys::UP.scan) << "still held back for READKEY";
}

TEST(TASTATURPUFFER_LOESCHEN, ThrowsAwayTypedKeys) {
    test::TestMachine r = rechner("type abc\nwait 10\ntype d\n");
    // Stops at 5 ms, when abc is buffered and d, due at 10 ms, is not.
    r.m.clock.DELAY(5);
    ASSERT_TRUE(r.m.keyboard.KEYPRESSED());
    TASTATURPUFFER_LOESCHEN(r.m);
    EXPECT_FALSE(r.m.keyboard.KEYPRESSED());
    EXPECT_EQ(r.m.keyboard.READKEY(), 'd');
}

}  // namespace
}  // namespace keluma
