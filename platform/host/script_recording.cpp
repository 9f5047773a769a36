/*
 * Writes a recording as text, one line per event, with a wait line before an event that comes
 * later than the one before. Events go through line(), which keeps the time written so far, and on
 * to write(), which flushes and checks. Events must come in order of time: an earlier one gets no
 * wait and so stands at the later moment.
 */
#include "platform/host/script_recording.hpp"

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/host/input_script.hpp"
#include "platform/machine/opening_failure.hpp"
#include "platform/machine/program_end.hpp"

namespace keluma {

ScriptRecording::ScriptRecording(const std::filesystem::path& file, Micros start_time_of_day)
    : name_(file.string()), file_(std::fopen(file.c_str(), "w")) {
    if (!file_) {
        opening_failed(errno, file, name_, WRITE_FAILED);
    }
    write("recording " + std::to_string(RECORDING_FORMAT) + " KELUMA " KELUMA_VERSION "\n");
    write("start " + script_time_of_day(start_time_of_day) + "\n");
}

void ScriptRecording::key(Micros at, Keystroke key) { line(at, "key " + script_key_name(key)); }

void ScriptRecording::shot(Micros at, const std::string& name) { line(at, "shot " + name); }

void ScriptRecording::close(Micros at) { line(at, "close"); }

void ScriptRecording::line(Micros at, const std::string& text) {
    // After an event at 1500 microseconds, another at 1500 gets no wait, and one at 4000 gets
    // "wait 2.5".
    if (at > written_until_) {
        write("wait " + script_milliseconds(at - written_until_) + "\n");
        written_until_ = at;
    }
    write(text + "\n");
}

void ScriptRecording::write(const std::string& text) {
    // fputs may do no more than fill the buffer, so a full disk can show first at the flush.
    if (std::fputs(text.c_str(), file_.get()) < 0 || std::fflush(file_.get()) != 0) {
        runtime_error_from_errno(errno, name_, WRITE_FAILED);
    }
}

std::string script_time_of_day(Micros time_of_day) {
    const long long hundredths = time_of_day / (MICROS_PER_SECOND / 100);
    char text[16];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%02lld", hundredths / 360000 % 24,
                  hundredths / 6000 % 60, hundredths / 100 % 60, hundredths % 100);
    return text;
}

std::string script_milliseconds(Micros length) {
    std::string text = std::to_string(length / MICROS_PER_MS);
    if (const Micros micros = length % MICROS_PER_MS; micros != 0) {
        char fraction[8];
        // Padded to three digits, so 1050 gives "1.050" and then "1.05". The loop stops before the
        // point, since a fraction other than zero has a digit that is not 0.
        std::snprintf(fraction, sizeof fraction, ".%03lld", static_cast<long long>(micros));
        text += fraction;
        while (text.back() == '0') {
            text.pop_back();
        }
    }
    return text;
}

std::string recording_time(Micros time) {
    const long long hundredths = time / (MICROS_PER_SECOND / 100);
    char text[32];
    // Minutes do not wrap into hours: 90 minutes read "90:00.00".
    std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return text;
}

}  // namespace keluma
