#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace keluma {

// The text console of the real terminal, used before the graphics mode
// exists and after it is closed. Text is code page 437, written as UTF-8;
// a write that fails stops the program with runtime error 101.
class Terminal {
public:
    // Clearing the screen needs an interactive terminal: standard output on
    // a tty. Captured output stays free of control sequences. Standard input
    // is waited on only where it is a tty; any other stream is read.
    Terminal(std::ostream& out, std::istream& in);
    Terminal(std::ostream& out, std::istream& in, bool interactive, bool input_waited_on = true)
        : out_(out), in_(in), interactive_(interactive), input_waited_on_(input_waited_on) {}
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    void write(std::string_view cp437_text);
    void write_line(std::string_view cp437_text);
    // Reads one line; the end of input counts as Return, and so does input
    // that is not waited on (nobody types into a pipe or a file), at once.
    std::string read_line();
    // Clears the terminal screen.
    void clear();

private:
    void check_written();

    std::ostream& out_;
    std::istream& in_;
    bool interactive_;
    bool input_waited_on_;
};

}  // namespace keluma
