#pragma once

#include <filesystem>
#include <memory>
#include <utility>

#include "platform/backend.hpp"
#include "platform/host/file_keeping.hpp"
#include "platform/host/input_script.hpp"
#include "platform/host/script_recording.hpp"
#include "platform/host/virtual_clock.hpp"
#include "platform/machine/machine.hpp"

namespace keluma {

// What every backend does alike: its time is the virtual clock, which the
// backend drives (how time passes, what comes in meanwhile); the machine's
// waits and polls go straight to it. `Interface` is Backend or an interface
// derived from it.
template <typename Interface = Backend>
class ClockedBackend : public Interface, protected ClockDriver {
public:
    void attach(Machine& machine) override {
        machine_ = &machine;
        clock_.attach(machine.keyboard);
        files_.apply_to(machine.files);
    }
    Micros now() const override { return clock_.now(); }
    Micros start_time_of_day() const override { return clock_.start_time_of_day(); }
    void pump() override { clock_.pump(); }
    void wait_until(Micros t) override { clock_.wait_until(t); }
    void idle() override { clock_.idle(); }
    void wait_for_input() override { clock_.wait_for_input(); }

protected:
    // The script's keys are typed and its shots taken; the clock starts at
    // the script's time of day, else at `start_time_of_day`. The machine's
    // files are kept as `files` says.
    ClockedBackend(InputScript script, Micros start_time_of_day, FileKeeping files = {})
        : clock_(*this, std::move(script), start_time_of_day), files_(std::move(files)) {}

    // Every key typed and every shot taken is written down into `file`;
    // nothing is when it is empty.
    void record_to(const std::filesystem::path& file) {
        if (!file.empty()) {
            clock_.record(std::make_unique<ScriptRecording>(file, clock_.start_time_of_day()));
        }
    }

    VirtualClock clock_;
    Machine* machine_ = nullptr;

private:
    FileKeeping files_;
};

}  // namespace keluma
