#include "platform/terminal.hpp"

#include <unistd.h>

#include <cstdint>
#include <iostream>

#include "platform/cp437.hpp"

namespace keluma {

namespace {

// Control characters (bell, line feed, carriage return) act on the terminal
// as they are; every other byte is the code page's character.
std::string terminal_text(std::string_view cp437_text) {
    std::string utf8;
    for (std::size_t start = 0; start < cp437_text.size();) {
        std::size_t end = start;
        while (end < cp437_text.size() && static_cast<std::uint8_t>(cp437_text[end]) >= 32) {
            ++end;
        }
        utf8 += cp437_to_utf8(cp437_text.substr(start, end - start));
        if (end < cp437_text.size()) {
            utf8 += cp437_text[end++];
        }
        start = end;
    }
    return utf8;
}

}  // namespace

Terminal::Terminal(std::ostream& out, std::istream& in)
    : Terminal(out, in, &out == &std::cout && isatty(STDOUT_FILENO) == 1) {}

void Terminal::write(std::string_view cp437_text) {
    out_ << terminal_text(cp437_text);
    out_.flush();
}

void Terminal::write_line(std::string_view cp437_text) {
    out_ << terminal_text(cp437_text) << '\n';
    out_.flush();
}

std::string Terminal::read_line() {
    std::string line;
    std::getline(in_, line);
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return cp437(line);
}

void Terminal::clear() {
    if (interactive_) {
        out_ << "\x1b[2J\x1b[H";
        out_.flush();
    }
}

}  // namespace keluma
