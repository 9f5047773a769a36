#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <system_error>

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

// Error numbers of the runtime's input/output checks.
enum RuntimeErrorNumber : int {
    FILE_NOT_FOUND = 2,
    PATH_NOT_FOUND = 3,
    ACCESS_DENIED = 5,
    READ_BEYOND_END = 100,
    WRITE_FAILED = 101,
    OUT_OF_MEMORY = 203,
};

// Stops the program: "Runtime error N: FILE: REASON" on standard error,
// exit code N.
[[noreturn]] void runtime_error(int number, std::string_view file, std::string_view reason);

// Maps a failure of the operating system to the nearest runtime error
// number; `fallback` is used for errors with no closer match.
int runtime_error_number(std::error_code error, int fallback);

// Stops with the runtime error that matches errno, naming the file.
[[noreturn]] void runtime_error_from_errno(int saved_errno, std::string_view file, int fallback);

}  // namespace keluma
