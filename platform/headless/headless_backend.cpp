#include "platform/headless/headless_backend.hpp"

#include <optional>
#include <utility>

#include "platform/host/capture/captures.hpp"
#include "platform/host/virtual_clock.hpp"
#include "platform/machine/machine.hpp"
#include "platform/machine/program_end.hpp"

namespace keluma {

namespace {

// Once the script is used up, a game that still waits this long without
// asking for a key can never be ended by the script.
constexpr Micros GIVE_UP_AFTER = 3600LL * MICROS_PER_SECOND;

[[noreturn]] void script_ended() { throw ProgramEnd{SCRIPT_ENDED_EXIT, "input script ended"}; }

class HeadlessBackend final : public Backend, private ClockDriver {
public:
    explicit HeadlessBackend(HeadlessOptions options)
        : clock_(*this, parse_input_script(options.script, options.script_name)),
          give_up_at_(clock_.script().end + GIVE_UP_AFTER) {
        if (!options.capture_dir.empty()) {
            captures_.emplace(std::move(options.capture_dir));
        }
        if (!options.recording.empty()) {
            clock_.record(
                std::make_unique<ScriptRecording>(options.recording, clock_.start_time_of_day()));
        }
    }

    void attach(Machine& machine) override {
        machine_ = &machine;
        clock_.attach(machine.keyboard);
    }
    bool has_display() const override { return true; }
    // The screen is seen only in the shots the script takes.
    bool open_screen() override { return true; }
    void close_screen() override {}
    void show_screen_now() override {}
    Micros now() const override { return clock_.now(); }
    Micros start_time_of_day() const override { return clock_.start_time_of_day(); }

    void pump() override { clock_.pump(); }

    void wait_until(Micros t) override {
        clock_.wait_until(t);
        give_up_when_late();
    }

    void idle() override {
        clock_.idle();
        give_up_when_late();
    }

    void wait_for_input() override { clock_.wait_for_input(); }

    void tone_change(Micros at, int hz) override {
        if (captures_) {
            captures_->tone_change(at, hz);
        }
    }

private:
    // Time passes at once; a wait for input that nothing can end, ends the run.
    Passage let_pass(const Stretch& stretch) override {
        if (stretch.to == NEVER) {
            script_ended();
        }
        return {stretch.to, false};
    }

    void take_in() override {}

    void shoot(const std::string& name) override {
        if (captures_) {
            captures_->shot(machine_->graphics, name);
        }
    }

    void give_up_when_late() const {
        if (clock_.now() >= give_up_at_) {
            script_ended();
        }
    }

    VirtualClock clock_;
    const Micros give_up_at_;
    std::optional<Captures> captures_;
    Machine* machine_ = nullptr;
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend(HeadlessOptions options) {
    return std::make_unique<HeadlessBackend>(std::move(options));
}

}  // namespace keluma
