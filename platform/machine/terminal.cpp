/*
 * Carries text between code page 437 strings and UTF-8 streams. Output is flushed at once and then
 * checked, so a failed write stops the program at the call that made it.
 */
#include "platform/machine/terminal.hpp"

#include <unistd.h>

#include <cerrno>
#include <iostream>

#include "platform/machine/cp437.hpp"
#include "platform/machine/program_end.hpp"

namespace keluma {

Terminal::Terminal(std::ostream& out, std::istream& in)
    : Terminal(out, in, &out == &std::cout && isatty(STDOUT_FILENO) == 1,
               &in != &std::cin || isatty(STDIN_FILENO) == 1) {}

void Terminal::write(std::string_view cp437_text) {
    // The stream does not say why it failed; clearing errno keeps check_written from blaming an
    // older error.
    errno = 0;
    out_ << cp437_to_utf8(cp437_text);
    out_.flush();
    check_written();
}

void Terminal::write_line(std::string_view cp437_text) {
    errno = 0;
    out_ << cp437_to_utf8(cp437_text) << '\n';
    out_.flush();
    check_written();
}

void Terminal::check_written() {
    if (out_) {
        return;
    }
    if (errno != 0) {
        runtime_error_from_errno(errno, "standard output", WRITE_FAILED);
    }
    runtime_error(WRITE_FAILED, "standard output", "write failed");
}

std::string Terminal::read_line() {
    if (!input_waited_on_) {
        return {};
    }
    std::string line;
    std::getline(in_, line);
    // Input with CR LF line ends leaves the '\r' behind after getline.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return utf8_to_cp437(line);
}

void Terminal::clear() {
    if (interactive_) {
        errno = 0;
        out_ << "\x1b[2J\x1b[H";
        out_.flush();
        check_written();
    }
}

}  // namespace keluma
