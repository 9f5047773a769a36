#include "platform/headless/headless_backend.hpp"

#include <algorithm>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/headless/input_script.hpp"
#include "platform/headless/png_shot.hpp"
#include "platform/headless/sound_log.hpp"
#include "platform/machine.hpp"
#include "platform/program_end.hpp"
#include "platform/runtime_error.hpp"

namespace keluma {

namespace {

constexpr Micros START_TIME_OF_DAY = 12LL * 3600 * MICROS_PER_SECOND;
constexpr Micros POLL_SLICE = MICROS_PER_MS;
// Once the script is used up, a game that still waits this long without
// asking for a key can never be ended by the script.
constexpr Micros GIVE_UP_AFTER = 3600LL * MICROS_PER_SECOND;

[[noreturn]] void script_ended() { throw ProgramEnd{SCRIPT_ENDED_EXIT, "input script ended"}; }

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(HeadlessOptions options)
        : script_(parse_input_script(options.script, options.script_name)),
          give_up_at_(script_.end + GIVE_UP_AFTER),
          capture_dir_(std::move(options.capture_dir)) {
        if (!capture_dir_.empty()) {
            std::error_code error;
            std::filesystem::create_directories(capture_dir_, error);
            if (error) {
                runtime_error(runtime_error_number(error, PATH_NOT_FOUND), capture_dir_.string(),
                              error.message());
            }
            sound_log_.emplace(capture_dir_ / "sound.log");
        }
    }

    void attach(Machine& machine) override { machine_ = &machine; }
    bool has_display() const override { return true; }
    // The screen is seen only in the shots the script takes.
    bool open_screen() override { return true; }
    void close_screen() override {}
    void show_screen_now() override {}
    Micros now() const override { return now_; }
    Micros start_time_of_day() const override { return START_TIME_OF_DAY; }

    void pump() override { run_due(now_); }

    void wait_until(Micros t) override {
        run_due(t);
        if (now_ >= give_up_at_) {
            script_ended();
        }
    }

    void idle() override { wait_until(now_ + POLL_SLICE); }

    void wait_for_input() override {
        run_due(now_);
        while (machine_->keyboard.buffered() == 0) {
            if (next_ == script_.events.size()) {
                script_ended();
            }
            run_due(script_.events[next_].due);
        }
    }

    void tone_change(Micros at, int hz) override {
        if (sound_log_) {
            sound_log_->write(at, hz);
        }
    }

private:
    // Runs every event due by `t`, each at its own time, then lets time
    // reach `t`. An event may wait itself (a beep); it then runs the
    // following events on the way.
    void run_due(Micros t) {
        while (next_ < script_.events.size() && script_.events[next_].due <= t) {
            const ScriptEvent& event = script_.events[next_++];
            now_ = std::max(now_, event.due);
            run(event);
        }
        now_ = std::max(now_, t);
    }

    void run(const ScriptEvent& event) {
        if (const Keystroke* key = std::get_if<Keystroke>(&event.action)) {
            machine_->keyboard.type(*key);
        } else if (!capture_dir_.empty()) {
            write_png_shot(machine_->graphics,
                           capture_dir_ / (std::get<Shot>(event.action).name + ".png"));
        }
    }

    const InputScript script_;
    const Micros give_up_at_;
    const std::filesystem::path capture_dir_;
    std::optional<SoundLog> sound_log_;
    Machine* machine_ = nullptr;
    std::size_t next_ = 0;
    Micros now_ = 0;
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend(HeadlessOptions options) {
    return std::make_unique<HeadlessBackend>(std::move(options));
}

}  // namespace keluma
