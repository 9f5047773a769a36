#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace keluma {

// The text console of the real terminal, used before the graphics mode
// exists and after it is closed. Text is code page 437, written as UTF-8.
class Terminal {
public:
    Terminal(std::ostream& out, std::istream& in) : out_(out), in_(in) {}

    void write(std::string_view cp437_text);
    void write_line(std::string_view cp437_text);
    // Reads one line; the end of input counts as Return.
    std::string read_line();
    // Clears the terminal screen.
    void clear();

private:
    std::ostream& out_;
    std::istream& in_;
};

}  // namespace keluma
