#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace keluma {

// Exit codes of the ends that are no runtime error (a runtime error exits
// with its own number, and no such number is one of these).
constexpr int BAD_SETTING_EXIT = 64;       // a bad input script line or KELUMA_* variable
constexpr int SCRIPT_ENDED_EXIT = 66;      // the script is used up, the game waits for a key
constexpr int INTERNAL_FAILURE_EXIT = 70;  // a failure that nothing else caught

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

// Runs `program` and returns its exit code: what it returns, or the code of
// the ProgramEnd it throws (its diagnostic goes to `errors`); 203 when the
// memory runs out, and 70 with a message for any other failure.
int exit_code_of(const std::function<int()>& program, std::ostream& errors);

}  // namespace keluma
