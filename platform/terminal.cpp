/*
 * Converts text between the program's code page 437 and the stream's UTF-8 on the way out and in,
 * flushing after each output.
 */
#include "platform/terminal.hpp"

#include <unistd.h>

#include <iostream>

#include "platform/cp437.hpp"

namespace keluma {

Terminal::Terminal(std::ostream& out, std::istream& in)
    : Terminal(out, in, &out == &std::cout && isatty(STDOUT_FILENO) == 1) {}

void Terminal::write(std::string_view cp437_text) {
    out_ << cp437_to_utf8(cp437_text);
    out_.flush();
}

void Terminal::write_line(std::string_view cp437_text) {
    out_ << cp437_to_utf8(cp437_text) << '\n';
    out_.flush();
}

std::string Terminal::read_line() {
    std::string line;
    std::getline(in_, line);
    // getline strips only the newline; a CR LF ending would otherwise leave its carriage return in
    // the text.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return utf8_to_cp437(line);
}

void Terminal::clear() {
    if (interactive_) {
        out_ << "\x1b[2J\x1b[H";
        out_.flush();
    }
}

}  // namespace keluma
