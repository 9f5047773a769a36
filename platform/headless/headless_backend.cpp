/*
 * Runs the game without a window or sound device: screen calls do nothing, and a wait passes at
 * once by jumping to its end. Shots, tone changes and, in a replay, the files written go to the
 * captures, if there are any. A run whose script is used up is ended by a thrown ProgramEnd,
 * either from a wait that has no end or once the clock is an hour past the script's end.
 */
#include "platform/headless/headless_backend.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/host/capture/captures.hpp"
#include "platform/host/clocked_backend.hpp"
#include "platform/machine/program_end.hpp"

namespace keluma {

namespace {

// Once the script is used up, a game that still waits this long without
// asking for a key can never be ended by the script.
constexpr Micros GIVE_UP_AFTER = 3600LL * MICROS_PER_SECOND;

[[noreturn]] void script_ended(const std::string& script_name, std::string_view while_what) {
    throw ProgramEnd{SCRIPT_ENDED_EXIT,
                     script_name + ": input script ended " + std::string(while_what)};
}

class HeadlessBackend final : public ClockedBackend<> {
public:
    // The base class is built first, so clock_ can already be asked for the script's end when
    // give_up_at_ is set.
    explicit HeadlessBackend(HeadlessOptions options)
        : ClockedBackend(parse_input_script(options.script, options.script_name),
                         VirtualClock::NOON, std::move(options.files)),
          replay_(options.replay),
          script_name_(options.script_name),
          give_up_at_(clock_.script().end + GIVE_UP_AFTER),
          captures_(captures_in(std::move(options.capture_dir))) {
        record_to(options.recording);
    }

    void attach(Machine& machine) override {
        ClockedBackend::attach(machine);
        if (replay_) {
            // The callback holds this backend's address, so the backend must outlive any file
            // write that calls it.
            machine.files.keep_writes_in_memory(
                [this](const std::string& name, const std::string& bytes) {
                    if (captures_) {
                        captures_->file(name, bytes);
                    }
                });
        }
    }

    bool has_display() const override { return true; }
    // The screen is seen only in the shots the script takes.
    bool open_screen() override { return true; }
    void close_screen() override {}
    void show_screen_now() override {}

    void wait_until(Micros t) override {
        ClockedBackend::wait_until(t);
        // Checked after the wait, so that the time it took counts.
        give_up_when_late();
    }

    void idle() override {
        ClockedBackend::idle();
        give_up_when_late();
    }

    void tone_change(Micros at, int hz) override {
        if (captures_) {
            captures_->tone_change(at, hz);
        }
    }

private:
    // Time passes at once; a wait for input that nothing can end, ends the run.
    Passage let_pass(const Stretch& stretch) override {
        // A stretch to NEVER has no moment to jump to, so this must come before the return.
        if (stretch.to == NEVER) {
            script_ended(script_name_, "while the game waits for a key");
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
        // A script that ends at 10 s gives up from 3610 s on.
        if (clock_.now() >= give_up_at_) {
            script_ended(script_name_, "an hour ago, and the game asks for no key");
        }
    }

    const bool replay_;
    const std::string script_name_;
    const Micros give_up_at_;
    std::optional<Captures> captures_;
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend(HeadlessOptions options) {
    return std::make_unique<HeadlessBackend>(std::move(options));
}

}  // namespace keluma
