/*
 * Draws text at a cursor, cell by cell, while the graphics screen is open, and hands whole strings
 * to the terminal otherwise. On the screen, output runs through write into put_character, which
 * obeys four control codes and draws other bytes as glyphs. Line input echoes through the same
 * function and shares its cursor, so it can note where each character went. Terminal output leaves
 * that cursor where it was.
 */
#include "platform/machine/console.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.hpp"
#include "platform/machine/fonts.hpp"
#include "platform/machine/graphics.hpp"
#include "platform/machine/keyboard.hpp"
#include "platform/machine/speaker.hpp"
#include "platform/machine/terminal.hpp"

namespace keluma {

namespace {

constexpr std::uint8_t BELL = 7;
constexpr std::uint8_t BACKSPACE = 8;
constexpr std::uint8_t LINE_FEED = 10;
constexpr std::uint8_t CARRIAGE_RETURN = 13;

// Codes from 128 up are code page 437 letters and graphics, so a typed umlaut counts; 127 does
// not.
bool is_printable(std::uint8_t character) {
    return (character >= 32 && character <= 126) || character >= 128;
}

}  // namespace

// A position off the screen is ignored whole: GOTOXY(81, 5) changes neither column nor row.
void Console::GOTOXY(int column, int row) {
    if (column < 1 || column > TEXT_COLUMNS || row < 1 || row > TEXT_ROWS) {
        return;
    }
    column_ = column;
    row_ = row;
}

void Console::TEXTCOLOR(int colour) { colour_ = colour & 15; }

void Console::write(std::string_view text) {
    if (!graphics_.is_open()) {
        terminal_.write(text);
        return;
    }
    for (const char character : text) {
        put_character(static_cast<std::uint8_t>(character));
    }
}

void Console::write_line(std::string_view text) {
    if (!graphics_.is_open()) {
        terminal_.write_line(text);
        return;
    }
    write(text);
    // The column first, then the row. After text that just filled column 80 the cursor has already
    // wrapped, so this leaves an empty row.
    put_character(CARRIAGE_RETURN);
    put_character(LINE_FEED);
}

void Console::write_number(long value, int width) {
    std::string digits = std::to_string(value);
    // A longer number is written in full; -42 in width 5 gets two leading spaces. The signed
    // comparison lets a negative width mean no padding.
    if (static_cast<int>(digits.size()) < width) {
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
    }
    write(digits);
}

void Console::CLRSCR() {
    if (graphics_.is_open()) {
        for (int y = 0; y < TEXT_ROWS * CELL_HEIGHT; ++y) {
            for (int x = 0; x < TEXT_COLUMNS * CELL_WIDTH; ++x) {
                graphics_.put_pixel(x, y, 0);
            }
        }
    } else {
        terminal_.clear();
    }
    column_ = 1;
    row_ = 1;
}

std::string Console::read_line(std::size_t max_chars) {
    if (!graphics_.is_open()) {
        std::string line = terminal_.read_line();
        // A finished line can only be cut, whereas on the screen surplus keys are refused one by
        // one.
        if (line.size() > max_chars) {
            line.resize(max_chars);
        }
        return line;
    }
    // The backend learns of the line input, also when it ends in an exception.
    struct LineInput {
        Backend& backend;
        ~LineInput() { backend.line_input_ends(); }
    };
    backend_.line_input_begins(max_chars);
    const LineInput line_input{backend_};
    return read_line_on_screen(max_chars);
}

std::string Console::read_line_on_screen(std::size_t max_chars) {
    std::string line;
    // Where each echoed character stands, so that Backspace erases it even
    // after the echo wrapped to the next row.
    std::vector<std::pair<int, int>> echoed_at;
    for (;;) {
        const std::uint8_t key = keyboard_.read_keystroke().ascii;
        if (key == CARRIAGE_RETURN) {
            put_character(CARRIAGE_RETURN);
            put_character(LINE_FEED);
            return line;
        } else if (key == BACKSPACE) {
            if (!line.empty()) {
                line.pop_back();
                // Copied out before pop_back destroys the entry. Both containers grow and shrink
                // together, so back() exists here.
                const auto [column, row] = echoed_at.back();
                echoed_at.pop_back();
                GOTOXY(column, row);
                put_character(' ');
                // Drawing the blank moved the cursor on, so it is set back again.
                GOTOXY(column, row);
            }
        } else if (is_printable(key)) {  // extended keys (code 0) type nothing
            if (line.size() < max_chars) {
                line.push_back(static_cast<char>(key));
                // Noted before drawing moves the cursor: a character typed in column 80 of row 3
                // is erased there, not in row 4.
                echoed_at.emplace_back(column_, row_);
                put_character(key);
            } else {
                speaker_.beep();
            }
        }
    }
}

void Console::put_character(std::uint8_t character) {
    switch (character) {
        case CARRIAGE_RETURN:
            column_ = 1;
            return;
        case LINE_FEED:
            row_ = std::min(row_ + 1, TEXT_ROWS);
            return;
        case BELL:
            speaker_.beep();
            return;
        case BACKSPACE:
            column_ = std::max(column_ - 1, 1);
            return;
        default:
            break;
    }
    const auto& glyph = glyph_8x14(character);
    // The cursor counts from 1, pixels from 0: column 3, row 2 starts at pixel (16, 14).
    const int left = (column_ - 1) * CELL_WIDTH;
    const int top = (row_ - 1) * CELL_HEIGHT;
    const auto colour = static_cast<std::uint8_t>(colour_);
    for (int y = 0; y < CELL_HEIGHT; ++y) {
        for (int x = 0; x < CELL_WIDTH; ++x) {
            // Bit 7 is the leftmost pixel. Pixels without ink are painted 0, which wipes what the
            // cell showed before.
            const bool ink = (glyph[y] & (0x80 >> x)) != 0;
            graphics_.put_pixel(left + x, top + y, ink ? colour : std::uint8_t{0});
        }
    }
    if (++column_ > TEXT_COLUMNS) {
        column_ = 1;
        row_ = std::min(row_ + 1, TEXT_ROWS);
    }
}

}  // namespace keluma
