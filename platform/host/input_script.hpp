#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/machine/keyboard.hpp"
#include "platform/machine/time.hpp"

namespace keluma {

// A screenshot written as NAME.png into the capture directory.
struct Shot {
    std::string name;
    bool operator==(const Shot&) const = default;
};

// The window closed, as by its close button: the game ends as it does then.
struct WindowClose {
    bool operator==(const WindowClose&) const = default;
};

// One thing the script does at a moment of virtual time.
struct ScriptEvent {
    Micros due = 0;
    std::variant<Keystroke, Shot, WindowClose> action;
    bool operator==(const ScriptEvent&) const = default;
};

// The newest format of recordings: the recorder writes it, the reader
// reads it and every older one. Format 1 is the input script without a
// header; format 2 begins with "recording 2 KELUMA VERSION".
constexpr int RECORDING_FORMAT = 2;

struct InputScript {
    std::vector<ScriptEvent> events;  // in the order of their lines
    Micros end = 0;                   // the script's own time after its last line
    std::optional<Micros> start_time_of_day;
    int format = 1;                // of the recording, as its header says
    std::string recorded_by = {};  // the version of KELUMA that recorded it, if it says
};

// Reads an input script, one command a line:
//   recording N KELUMA V the format N of the recording and the game's
//                        version V that wrote it (first, if at all)
//   start HH:MM:SS.hh    the time of day at the start (first but for the
//                        header, if at all)
//   wait MS              let MS milliseconds pass (up to three decimals)
//   key NAME [NAME...]   type keys: Up Down Left Right Esc Enter Backspace
//                        Space, one character, or CODE:SCAN (any keystroke)
//   type TEXT            type each character of TEXT
//   shot NAME            write the screen to NAME.png
//   close                close the window
//   # comment            (and blank lines) ignored
// A bad line, or a recording of a format newer than RECORDING_FORMAT,
// stops the program with exit code 64 and "NAME:LINE: PROBLEM".
InputScript parse_input_script(std::string_view text, std::string_view script_name);

// The name that `key` reads back from as exactly this keystroke.
std::string script_key_name(Keystroke key);

}  // namespace keluma
