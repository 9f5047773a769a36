#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/machine/program_end.hpp"

namespace keluma::test {

// How `run` ends the program; a failure of the test when it returns.
ProgramEnd program_end_of(const std::function<void()>& run);

// Runs `body` in a child process and tells whether it passed: its failures
// are reported in the child's output. The child's changes to the process
// (limits, signals, the user) end with it.
bool passes_in_child(const std::function<void()>& body);

// The same as an ordinary user: a test that runs as root, who may write
// what nobody else may, runs `body` as the user nobody.
bool passes_as_ordinary_user(const std::function<void()>& body);

// Leaves root for `user` (its group, no further groups), for good: in a
// child process of a test that runs as root. False when that fails.
bool become(const char* user);

// Reads a capture PNG into RGB bytes, row by row.
struct Png {
    int width = 0;
    int height = 0;
    std::string rgb;
    std::string pixel(int x, int y) const { return rgb.substr((y * width + x) * 3, 3); }
};
Png read_png(const std::filesystem::path& file);

std::string read_file(const std::filesystem::path& file);
void write_file(const std::filesystem::path& file, const std::string& bytes);

}  // namespace keluma::test
