#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/program_end.hpp"

namespace keluma::test {

// A fresh temporary directory that is the working directory while the
// object lives; `with_sprites` copies the sixteen sprite files into it.
class WorkingDirectory {
public:
    explicit WorkingDirectory(bool with_sprites = true);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

struct HeadlessRun {
    int exit_code = 0;
    std::string out;  // terminal output (UTF-8)
    std::string err;  // standard error
    std::filesystem::path captures;
};

// Runs the whole game headless in the current working directory with the
// given script; captures go to a fresh directory inside it.
HeadlessRun run_headless_game(const std::string& script);

// Reads a capture PNG into RGB bytes, row by row.
struct Png {
    int width = 0;
    int height = 0;
    std::string rgb;
    std::string pixel(int x, int y) const { return rgb.substr((y * width + x) * 3, 3); }
};
Png read_png(const std::filesystem::path& file);

std::string read_file(const std::filesystem::path& file);

// How `run` ends the program; a failure of the test when it returns.
ProgramEnd program_end_of(const std::function<void()>& run);

}  // namespace keluma::test
