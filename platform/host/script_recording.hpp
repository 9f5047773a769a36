#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/machine/keyboard.hpp"
#include "platform/machine/time.hpp"

namespace keluma {

// Writes what was typed, the shots taken and the window's close as a
// recording that replays them: the header "recording" with the format and
// the game's version, "start" with the time of day at the start, then
// "wait", "key", "shot" and "close" lines at their moments. Flushed line by
// line, so that a run that ends anyhow leaves its recording.
class ScriptRecording {
public:
    // `start_time_of_day` is a whole hundredth of a second.
    ScriptRecording(const std::filesystem::path& file, Micros start_time_of_day);

    void key(Micros at, Keystroke key);
    void shot(Micros at, const std::string& name);
    void close(Micros at);

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    void line(Micros at, const std::string& text);
    void write(const std::string& text);

    std::string name_;
    std::unique_ptr<std::FILE, Closer> file_;
    Micros written_until_ = 0;
};

// "HH:MM:SS.hh" for a time of day; "MS" or "MS.FRACTION" for a length.
std::string script_time_of_day(Micros time_of_day);
std::string script_milliseconds(Micros length);
// "M:SS.hh", a time within a recording (or its length) as a player reads
// it, down to the hundredth.
std::string recording_time(Micros time);

}  // namespace keluma
