#pragma once

#include <sys/types.h>

#include <X11/Xlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace keluma::bench {

// Part of the 640 x 350 screen, in its own pixels.
struct ScreenRect {
    int x, y, width, height;
};

// The game as shipped, started in a directory of its own with the sprite
// files, on the X display of DISPLAY, played with XTest key events and
// watched from outside: its processor time and the pixels of its window as
// the X server holds them.
class ProgramRun {
public:
    // Starts the program and waits for its window; `started()` tells
    // whether it came.
    ProgramRun(const std::filesystem::path& program, const std::filesystem::path& sprites);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool started() const { return window_ != 0; }
    // The first line the program wrote on standard error.
    std::string first_error_line() const;
    // Processor seconds the program has used so far, in all its threads.
    double cpu_seconds() const;

    // A key pressed and let go (an X keysym name such as "Right", "Return").
    void tap(const char* key);
    void press(const char* key);
    void release(const char* key);

    // The pixels of `rect` as the X server shows them in the window.
    std::vector<char> pixels(const ScreenRect& rect) const;

private:
    unsigned keycode(const char* key) const;
    Window find_window() const;

    std::filesystem::path directory_;
    Display* display_ = nullptr;
    pid_t pid_ = 0;
    Window window_ = 0;
};

// Waits `seconds` of real time.
void sleep_seconds(double seconds);

}  // namespace keluma::bench
