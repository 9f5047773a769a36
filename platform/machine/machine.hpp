#pragma once

#include <filesystem>
#include <iostream>

#include "platform/backend.hpp"
#include "platform/machine/clock.hpp"
#include "platform/machine/console.hpp"
#include "platform/machine/files.hpp"
#include "platform/machine/graphics.hpp"
#include "platform/machine/keyboard.hpp"
#include "platform/machine/random.hpp"
#include "platform/machine/speaker.hpp"
#include "platform/machine/terminal.hpp"

namespace keluma {

// The PC the game runs on. The backend lets time pass, brings the keys and
// shows the screen; the terminal and the game's files are those of the
// process: standard output and input, and the working directory. What the
// files have to say that is no error goes to `errors`.
struct Machine {
    explicit Machine(Backend& backend_, std::ostream& out = std::cout, std::istream& in = std::cin,
                     std::filesystem::path file_root = ".", std::ostream& errors = std::cerr)
        : backend(backend_),
          terminal(out, in),
          clock(backend_),
          speaker(clock, backend_),
          keyboard(backend_, speaker),
          graphics(terminal, backend_),
          console(graphics, keyboard, speaker, terminal, backend_),
          files(backend_, std::move(file_root), errors) {
        backend.attach(*this);
    }
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Backend& backend;
    Terminal terminal;
    Clock clock;
    Speaker speaker;
    Keyboard keyboard;
    Graphics graphics;
    Console console;
    Random random;
    Files files;
};

}  // namespace keluma
