/*
 * Checks the Terminal between a program that uses code page 437 and streams that carry UTF-8.
 * String streams stand in for screen and keyboard, so the exact bytes of output and input can be
 * compared.
 */
#include "platform/terminal.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace keluma {
namespace {

TEST(Terminal, WritesCodePage437AsUtf8) {
    std::ostringstream out;
    std::istringstream in;
    Terminal terminal(out, in);
    terminal.write("Sch\x94n, ");
    terminal.write_line("T\x81r \x84 \x8E\x99\x9A \xE1");
    terminal.write_line("");
    EXPECT_EQ(out.str(), "Schön, Tür ä ÄÖÜ ß\n\n");
}

TEST(Terminal, PassesControlCharactersOn) {
    std::ostringstream out;
    std::istringstream in;
    Terminal terminal(out, in);
    terminal.write("\a\x84\n\r\x81");
    EXPECT_EQ(out.str(), "\aä\n\rü");
}

TEST(Terminal, ReadsLinesAsCodePage437AndTakesTheEndOfInputAsReturn) {
    std::ostringstream out;
    // One line ends in CR LF, one is empty and the last has no line end. Reading past the end
    // gives an empty string too, so a caller cannot tell it from a blank line.
    std::istringstream in("J\xC3\xBCrgen\r\n\nohne Ende");
    Terminal terminal(out, in);
    EXPECT_EQ(terminal.read_line(), "J\x81rgen");
    EXPECT_EQ(terminal.read_line(), "");
    EXPECT_EQ(terminal.read_line(), "ohne Ende");
    EXPECT_EQ(terminal.read_line(), "");
    EXPECT_EQ(out.str(), "");
}

TEST(Terminal, ClearsOnlyAnInteractiveScreen) {
    std::istringstream in;
    std::ostringstream captured;
    Terminal(captured, in).clear();
    EXPECT_EQ(captured.str(), "");

    std::ostringstream screen;
    Terminal(screen, in, true).clear();
    // The escape sequences erase the display and then put the cursor in the top left corner.
    EXPECT_EQ(screen.str(), "\x1b[2J\x1b[H");
}

}  // namespace
}  // namespace keluma
