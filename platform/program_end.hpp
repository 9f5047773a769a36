#pragma once

#include <string>

namespace keluma {

// Every end of the program travels as this exception up to main, which
// prints the diagnostic (if any) on standard error and returns the code.
struct ProgramEnd {
    int exit_code = 0;
    std::string diagnostic;
};

// Thrown by a backend when the user closes the game's window; the game then
// ends in order without waiting for further input.
struct WindowClosed {};

[[noreturn]] void end_program(int exit_code, std::string diagnostic = {});

}  // namespace keluma
