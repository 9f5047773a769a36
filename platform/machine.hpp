#pragma once

#include <iostream>

#include "platform/backend.hpp"
#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/graphics.hpp"
#include "platform/keyboard.hpp"
#include "platform/random.hpp"
#include "platform/speaker.hpp"
#include "platform/terminal.hpp"

namespace keluma {

// The PC the game runs on. It holds no operating-system calls itself: the
// backend lets time pass, brings the keys and shows the screen.
struct Machine {
    explicit Machine(Backend& backend_, std::ostream& out = std::cout, std::istream& in = std::cin)
        : backend(backend_),
          terminal(out, in),
          clock(backend_),
          speaker(clock, backend_),
          keyboard(backend_, speaker),
          graphics(terminal, backend_.has_display()),
          console(graphics, keyboard, speaker, terminal) {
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
};

}  // namespace keluma
