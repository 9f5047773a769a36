#pragma once

namespace keluma {

// While it lives, standard error goes nowhere: the system libraries that
// SDL loads to find a display and a sound card report their probing there,
// and the terminal is the game's.
class QuietStandardError {
public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_;  // the real standard error, or -1
};

}  // namespace keluma
