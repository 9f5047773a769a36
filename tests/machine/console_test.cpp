/*
 * Checks the text console in its two forms: drawn as 8x14 glyphs on an open graphics screen, and
 * passed through the terminal when no graphics are open. The screen tests position the cursor,
 * write or read a line from queued keystrokes, then compare the pixels of a cell with the font's
 * glyph, both turned into strings of '#' and '.'. Sounds are read back from the fake backend as a
 * list of tones. Columns and rows count from 1, and the cursor is shared by writing and by the
 * echo of line input.
 */
#include "platform/machine/console.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/machine/fonts.hpp"
#include "tests/support/test_machine.hpp"

namespace keluma {
namespace {

using test::FakeBackend;
using test::TestMachine;
using Tone = FakeBackend::Tone;

// Must differ from colour 0 and from each ink the tests use (7, 14 and 15), or a cell nobody wrote
// to could not be told from a written one.
constexpr std::uint8_t BACKGROUND = 9;

// A console over an open graphics screen filled with colour 9, so that the
// cells it writes show their colour 0 ground.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int y = 0; y < SCREEN_HEIGHT; ++y) {
            for (int x = 0; x < SCREEN_WIDTH; ++x) {
                graphics.put_pixel(x, y, BACKGROUND);
            }
        }
    }

    // The cell as a picture: '#' ink, '.' ground, '?' anything else.
    std::string cell(int column, int row, std::uint8_t ink) const {
        std::string picture;
        for (int y = 0; y < CELL_HEIGHT; ++y) {
            for (int x = 0; x < CELL_WIDTH; ++x) {
                // Cells count from 1 and pixels from 0, hence the subtraction.
                const std::uint8_t colour =
                    graphics.pixel((column - 1) * CELL_WIDTH + x, (row - 1) * CELL_HEIGHT + y);
                picture += colour == ink ? '#' : colour == 0 ? '.' : '?';
            }
            picture += '\n';
        }
        return picture;
    }

    static std::string glyph(std::uint8_t character) {
        std::string picture;
        // A font byte is one row of the glyph, with its highest bit at the left edge.
        for (const std::uint8_t bits : glyph_8x14(character)) {
            for (int x = 0; x < CELL_WIDTH; ++x) {
                picture += (bits & (0x80 >> x)) != 0 ? '#' : '.';
            }
            picture += '\n';
        }
        return picture;
    }

    // A cell nothing was written into: all colour 9.
    static std::string untouched() {
        std::string picture;
        for (int y = 0; y < CELL_HEIGHT; ++y) {
            picture += std::string(CELL_WIDTH, '?') + '\n';
        }
        return picture;
    }

    void expect_cursor(int column, int row) const {
        EXPECT_EQ(console.WHEREX(), column);
        EXPECT_EQ(console.WHEREY(), row);
    }

    // The references below are bound to parts of t, so t has to be declared, and thereby
    // constructed, before them.
    TestMachine t{{.graphics = true}};
    FakeBackend& backend = t.fake();
    Graphics& graphics = t.m.graphics;
    Console& console = t.m.console;
};

TEST_F(ConsoleTest, CharacterIsDrawnIntoItsCellOnColourZero) {
    console.GOTOXY(3, 2);
    console.write("A");
    EXPECT_EQ(cell(3, 2, 7), glyph('A'));  // light grey before any TEXTCOLOR
    EXPECT_EQ(cell(2, 2, 7), untouched());
    EXPECT_EQ(cell(4, 2, 7), untouched());
    expect_cursor(4, 2);

    // Adding 16 does not change the ink: the glyph comes out in colour 14.
    console.TEXTCOLOR(14 + 16);
    console.write("g");
    EXPECT_EQ(cell(4, 2, 14), glyph('g'));
}

TEST_F(ConsoleTest, CellsIgnoreTheViewport) {
    graphics.SETVIEWPORT(100, 100, 300, 200, CLIPON);
    console.GOTOXY(1, 1);
    console.write("W");
    EXPECT_EQ(cell(1, 1, 7), glyph('W'));
    console.GOTOXY(80, 25);
    // Cell (80, 25) ends at the screen's last pixel, so a cell shifted or clipped by the viewport
    // set above would leave that pixel in colour 9.
    console.write("\xDB");  // the full block reaches the screen's last pixel
    EXPECT_EQ(graphics.pixel(SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1), 7);
}

TEST_F(ConsoleTest, CursorWrapsAtTheRightEdgeAndNeverScrolls) {
    console.GOTOXY(80, 3);
    console.write("XY");
    EXPECT_EQ(cell(80, 3, 7), glyph('X'));
    EXPECT_EQ(cell(1, 4, 7), glyph('Y'));
    expect_cursor(2, 4);

    console.GOTOXY(80, 25);
    // A fills the last cell of the grid; with no row below, the cursor goes back to column 1 of
    // the same row and B lands there.
    console.write("AB");
    EXPECT_EQ(cell(1, 25, 7), glyph('B'));
    expect_cursor(2, 25);
    console.write("\r\n");
    expect_cursor(1, 25);
    // Had the line feed on row 25 scrolled the screen, the B would now stand in row 24.
    EXPECT_EQ(cell(1, 24, 7), untouched());
}

TEST_F(ConsoleTest, ControlCharactersMoveTheCursorOrBeep) {
    console.GOTOXY(5, 5);
    console.write("ab\r\n");
    expect_cursor(1, 6);
    // In column 1 a backspace stays where it is and does not go up to the row before.
    console.write("\b");
    expect_cursor(1, 6);
    // When written, a backspace only moves the cursor: z then replaces the y in column 2. Line
    // input, by contrast, also blanks the cell.
    console.write("xy\bz");
    EXPECT_EQ(cell(2, 6, 7), glyph('z'));
    expect_cursor(3, 6);

    backend.clock = 7 * MICROS_PER_MS;
    console.write("\a");
    expect_cursor(3, 6);
    // A beep is two entries, the tone's start and a frequency of 0 at its end. The end is already
    // entered at its later time when write returns.
    EXPECT_EQ(backend.tones, (std::vector<Tone>{{7 * MICROS_PER_MS, Speaker::BEEP_HZ},
                                                {7 * MICROS_PER_MS + Speaker::BEEP_LENGTH, 0}}));
}

TEST_F(ConsoleTest, GotoxyOutsideTheGridIsIgnored) {
    console.GOTOXY(10, 12);
    // Each pair lies one step outside one edge of the 80 by 25 grid.
    for (const auto& [column, row] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}}) {
        console.GOTOXY(column, row);
        expect_cursor(10, 12);
    }
}

TEST_F(ConsoleTest, NumbersAreRightAlignedInTheirField) {
    console.GOTOXY(1, 1);
    // Three blanks and two digits fill columns 1 to 5.
    console.write_number(42, 5);
    EXPECT_EQ(cell(3, 1, 7), glyph(' '));
    EXPECT_EQ(cell(4, 1, 7), glyph('4'));
    EXPECT_EQ(cell(5, 1, 7), glyph('2'));
    expect_cursor(6, 1);

    // The field is a least width: the six characters of -12345 are written in full, in columns 6
    // to 11.
    console.write_number(-12345, 2);
    EXPECT_EQ(cell(6, 1, 7), glyph('-'));
    expect_cursor(12, 1);
    console.write_number(0);
    EXPECT_EQ(cell(12, 1, 7), glyph('0'));
}

TEST_F(ConsoleTest, ClrscrClearsTheTextGridAndHomesTheCursor) {
    console.GOTOXY(40, 20);
    console.CLRSCR();
    expect_cursor(1, 1);
    EXPECT_EQ(graphics.pixel(0, 0), 0);
    EXPECT_EQ(graphics.pixel(SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1), 0);
}

class LineInputTest : public ConsoleTest {};

TEST_F(LineInputTest, OnlyReturnGivesTheEmptyLine) {
    backend.typing = {keys::ENTER};
    console.GOTOXY(7, 9);
    EXPECT_EQ(console.read_line(10), "");
    // Return ends the line on the screen too, moving the cursor to column 1 of the next row.
    expect_cursor(1, 10);
}

TEST_F(LineInputTest, TakesAtMostNCharactersAndRefusesTheNextWithABeep) {
    backend.type_text("Abcdefghij");
    backend.clock = 3 * MICROS_PER_MS;
    backend.type_text("k\r");
    console.GOTOXY(20, 10);
    EXPECT_EQ(console.read_line(10), "Abcdefghij");
    // One beep, as start and end: the k is refused, while Return is still taken on a full line.
    ASSERT_EQ(backend.tones.size(), 2u);
    EXPECT_EQ(backend.tones[0].hz, Speaker::BEEP_HZ);
    EXPECT_EQ(cell(29, 10, 7), glyph('j'));
    // Column 30 is where the k would have been echoed.
    EXPECT_EQ(cell(30, 10, 7), untouched());
    expect_cursor(1, 11);
    EXPECT_FALSE(t.m.keyboard.KEYPRESSED());
}

TEST_F(LineInputTest, EchoesAtTheCursorAndBackspaceErases) {
    backend.type_text("abc");
    // Of abc only the a is left after two backspaces, so x goes to column 21.
    backend.typing.insert(backend.typing.end(), {keys::BACKSPACE, keys::BACKSPACE});
    backend.type_text("x\r");
    console.TEXTCOLOR(15);
    console.GOTOXY(20, 10);
    EXPECT_EQ(console.read_line(10), "ax");
    EXPECT_EQ(cell(20, 10, 15), glyph('a'));
    EXPECT_EQ(cell(21, 10, 15), glyph('x'));
    // The c's cell holds a blank on colour 0, which shows it was painted over and not just passed
    // by the cursor.
    EXPECT_EQ(cell(22, 10, 15), glyph(' '));
    EXPECT_TRUE(backend.tones.empty());
}

TEST_F(LineInputTest, BackspaceOnTheEmptyLineDoesNothing) {
    backend.typing = {keys::BACKSPACE};
    backend.type_text("q\r");
    console.GOTOXY(20, 10);
    EXPECT_EQ(console.read_line(10), "q");
    // Backspace stops at the column where the input began; otherwise it would have blanked column
    // 19.
    EXPECT_EQ(cell(19, 10, 7), untouched());
    EXPECT_EQ(cell(20, 10, 7), glyph('q'));
}

TEST_F(LineInputTest, BackspaceErasesAcrossTheRowWrap) {
    backend.type_text("u");
    backend.typing.push_back(keys::BACKSPACE);
    backend.type_text("w\r");
    // The u in column 80 sends the cursor to row 4, and the backspace has to bring it back to
    // column 80 of row 3. The w wraps it again, so Return ends in row 5.
    console.GOTOXY(80, 3);
    EXPECT_EQ(console.read_line(10), "w");
    EXPECT_EQ(cell(80, 3, 7), glyph('w'));
    EXPECT_EQ(cell(1, 4, 7), untouched());
    expect_cursor(1, 5);
}

TEST_F(LineInputTest, ExtendedKeysAreReadAndIgnored) {
    // The arrow keys must leave neither a character in the line nor a keystroke in the queue.
    backend.typing = {keys::LEFT, keystroke_for_character('a'), keys::UP, keys::ENTER};
    console.GOTOXY(1, 1);
    EXPECT_EQ(console.read_line(10), "a");
    EXPECT_FALSE(t.m.keyboard.KEYPRESSED());
}

TEST_F(LineInputTest, UmlautsAreTakenAndEchoed) {
    backend.type_text("J\x81rgen \x84\xE1\r");
    console.GOTOXY(1, 1);
    EXPECT_EQ(console.read_line(10), "J\x81rgen \x84\xE1");
    EXPECT_EQ(cell(2, 1, 7), glyph(0x81));
    EXPECT_EQ(cell(8, 1, 7), glyph(0x84));
    EXPECT_EQ(cell(9, 1, 7), glyph(0xE1));
}

TEST(ConsoleOnTheTerminal, WritesReadsAndClearsThroughTheTerminal) {
    TestMachine t({.terminal_input = "Ja, gr\xC3\xBC\xC3\x9F dich\nzweite\n"});
    Console& console = t.m.console;
    ASSERT_FALSE(t.m.graphics.is_open());

    console.write("Gr\x81\xE1");
    console.write_number(7, 3);
    console.write_line("!");
    console.CLRSCR();
    // The terminal receives UTF-8, and CLRSCR adds nothing to it.
    EXPECT_EQ(t.terminal(), "Grüß  7!\n");

    // The limit counts characters, not UTF-8 bytes: the eight kept here take ten bytes. The rest
    // of the line, " dich", is dropped, so the next call starts with the second line.
    EXPECT_EQ(console.read_line(8), "Ja, gr\x81\xE1");
    EXPECT_EQ(console.read_line(), "zweite");
    // At the end of the input the line is empty.
    EXPECT_EQ(console.read_line(), "");
}

}  // namespace
}  // namespace keluma
