#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/keyboard.hpp"
#include "platform/time.hpp"

namespace keluma {

// A screenshot written as NAME.png into the capture directory.
struct Shot {
    std::string name;
    bool operator==(const Shot&) const = default;
};

// One thing the script does at a moment of virtual time.
struct ScriptEvent {
    Micros due = 0;
    std::variant<Keystroke, Shot> action;
    bool operator==(const ScriptEvent&) const = default;
};

struct InputScript {
    std::vector<ScriptEvent> events;  // in the order of their lines
    Micros end = 0;                   // the script's own time after its last line
};

// Reads a headless input script, one command a line:
//   wait MS              let MS virtual milliseconds pass
//   key NAME [NAME...]   type keys: Up Down Left Right Esc Enter Backspace
//                        Space, or one character
//   type TEXT            type each character of TEXT
//   shot NAME            write the screen to NAME.png
//   # comment            (and blank lines) ignored
// A bad line stops the program with exit code 64 and "NAME:LINE: PROBLEM".
InputScript parse_input_script(std::string_view text, std::string_view script_name);

}  // namespace keluma
