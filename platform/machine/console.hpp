#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace keluma {

class Backend;
class Graphics;
class Keyboard;
class Speaker;
class Terminal;

constexpr int TEXT_COLUMNS = 80;
constexpr int TEXT_ROWS = 25;
constexpr int CELL_WIDTH = 8;
constexpr int CELL_HEIGHT = 14;

// The console library: a text cursor on 80 x 25 cells of 8 x 14 pixels drawn
// into the graphics screen while it is open, the terminal otherwise.
class Console {
public:
    Console(Graphics& graphics, Keyboard& keyboard, Speaker& speaker, Terminal& terminal,
            Backend& backend)
        : graphics_(graphics),
          keyboard_(keyboard),
          speaker_(speaker),
          terminal_(terminal),
          backend_(backend) {}
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    void GOTOXY(int column, int row);
    int WHEREX() const { return column_; }
    int WHEREY() const { return row_; }
    void TEXTCOLOR(int colour);
    // Writes code page 437 text at the cursor, which advances (wrapping at
    // the right edge, scrolling never: the last row is rewritten).
    void write(std::string_view text);
    void write_line(std::string_view text);
    // A number right-aligned in `width` cells.
    void write_number(long value, int width = 0);
    void CLRSCR();
    // Line input with echo at the cursor and Backspace; accepts at most
    // `max_chars` characters (a beep refuses more) and returns on Return.
    std::string read_line(std::size_t max_chars = 255);

private:
    std::string read_line_on_screen(std::size_t max_chars);
    void put_character(std::uint8_t character);

    Graphics& graphics_;
    Keyboard& keyboard_;
    Speaker& speaker_;
    Terminal& terminal_;
    Backend& backend_;
    int column_ = 1;
    int row_ = 1;
    int colour_ = 7;
};

}  // namespace keluma
