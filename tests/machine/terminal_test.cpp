/*
 * Checks a terminal that speaks code page 437 to its program and UTF-8 to its streams. String
 * streams serve as screen and keyboard, so the bytes written and read can be compared exactly. The
 * two flags after the streams say whether the screen is interactive and whether input is waited
 * on.
 */
#include "platform/machine/terminal.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/support/test_support.hpp"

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

// Code page 437 has pictures at these codes too, so the conversion must leave control bytes alone.
TEST(Terminal, PassesControlCharactersOn) {
    std::ostringstream out;
    std::istringstream in;
    Terminal terminal(out, in);
    terminal.write("\a\x84\n\r\x81");
    EXPECT_EQ(out.str(), "\aä\n\rü");
}

// A last line without a line end is still returned whole, \r\n counts as one line end, and nothing
// is echoed.
TEST(Terminal, ReadsLinesAsCodePage437AndTakesTheEndOfInputAsReturn) {
    std::ostringstream out;
    std::istringstream in("J\xC3\xBCrgen\r\n\nohne Ende");
    Terminal terminal(out, in);
    EXPECT_EQ(terminal.read_line(), "J\x81rgen");
    EXPECT_EQ(terminal.read_line(), "");
    EXPECT_EQ(terminal.read_line(), "ohne Ende");
    EXPECT_EQ(terminal.read_line(), "");
    EXPECT_EQ(out.str(), "");
}

TEST(Terminal, InputNotWaitedOnCountsAsReturnAndStaysUnread) {
    std::ostringstream out;
    std::istringstream in("Mops\n");
    Terminal terminal(out, in, false, false);
    EXPECT_EQ(terminal.read_line(), "");
    // Position 0: not one byte was taken.
    EXPECT_EQ(in.tellg(), 0);
}

TEST(Terminal, ClearsOnlyAnInteractiveScreen) {
    std::istringstream in;
    std::ostringstream captured;
    Terminal(captured, in).clear();
    EXPECT_EQ(captured.str(), "");

    std::ostringstream screen;
    Terminal(screen, in, true).clear();
    EXPECT_EQ(screen.str(), "\x1b[2J\x1b[H");
}

TEST(Terminal, AWriteThatFailsStopsWithRuntimeError101) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    const std::pair<const char*, std::function<void(Terminal&)>> writes[] = {
        {"write", [](Terminal& terminal) { terminal.write("Vielen Dank"); }},
        {"write_line", [](Terminal& terminal) { terminal.write_line("Vielen Dank"); }},
        {"clear", [](Terminal& terminal) { terminal.clear(); }},
    };
    for (const auto& [name, write_of_case] : writes) {
        // Named again: clang 14 cannot capture a structured binding.
        const auto& write = write_of_case;
        // The device opens normally and fails on writing. A file stream buffers, so each call must
        // flush before the error can show.
        std::ofstream full("/dev/full");
        std::istringstream in;
        // Interactive, since clear would otherwise write nothing and could not fail.
        Terminal terminal(full, in, true);
        const ProgramEnd end = test::program_end_of([&] { write(terminal); });
        EXPECT_EQ(end.exit_code, 101) << name;
        EXPECT_EQ(end.diagnostic, "Runtime error 101: standard output: No space left on device")
            << name;
    }
}

}  // namespace
}  // namespace keluma
