#pragma once

#include <string_view>
#include <system_error>

namespace keluma {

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
