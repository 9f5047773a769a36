#include "platform/sdl/sdl_backend.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <deque>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/host/capture/captures.hpp"
#include "platform/host/capture/png_file.hpp"
#include "platform/host/capture/screen_image.hpp"
#include "platform/host/clocked_backend.hpp"
#include "platform/host/input_script.hpp"
#include "platform/host/paced_wait.hpp"
#include "platform/host/replay_viewer.hpp"
#include "platform/host/virtual_clock.hpp"
#include "platform/machine/program_end.hpp"
#include "platform/sdl/audio_out.hpp"
#include "platform/sdl/display_probe.hpp"
#include "platform/sdl/game_window.hpp"
#include "platform/sdl/gamepad_input.hpp"
#include "platform/sdl/key_input.hpp"
#include "platform/sdl/performance_clock.hpp"
#include "platform/sdl/precise_sleep.hpp"
#include "platform/sdl/quiet_standard_error.hpp"
#include "platform/sdl/replay_keys.hpp"
#include "platform/sdl/window_scale.hpp"
#include "platform/sdl/window_title.hpp"

namespace keluma {

namespace {

// Longest sleep at a time; any event ends a wait's sleep early.
constexpr Micros INPUT_SLICE = 50 * MICROS_PER_MS;
// The shortest time between two looks at the window's events.
constexpr Micros EVENT_LOOK = 4 * MICROS_PER_MS;

std::tm local_time_now() {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

bool is_fullscreen_toggle(const SDL_Keysym& key) {
    return (key.mod & KMOD_ALT) != 0 && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER);
}

bool is_mute_toggle(const SDL_Keysym& key) {
    return (key.mod & KMOD_CTRL) != 0 && key.sym == SDLK_F8;
}

// The keys of the window, which never reach the game.
bool is_window_key(const SDL_Keysym& key) {
    return is_fullscreen_toggle(key) || is_mute_toggle(key) || key.sym == SDLK_PAUSE ||
           key.sym == SDLK_F12;
}

class SdlWindowBackend final : public ClockedBackend<SdlBackend>, private PacedWait::Hooks {
public:
    explicit SdlWindowBackend(SdlOptions options)
        : ClockedBackend(options.replay ? parse_input_script(options.script, options.script_name)
                                        : InputScript{},
                         options.replay ? VirtualClock::NOON : local_time_of_day(), options.files),
          replaying_(options.replay),
          pictures_folder_(std::move(options.pictures_folder)),
          start_folder_(std::move(options.start_folder)),
          start_fullscreen_(options.fullscreen),
          window_scale_(options.window_scale),
          fullscreen_switched_(std::move(options.fullscreen_switched)),
          mute_switched_(std::move(options.mute_switched)),
          report_drivers_(options.report_drivers),
          display_(open_display(options.report_drivers)),
          captures_(captures_in(std::move(options.capture_dir))) {
        if (!display_.open) {
            std::fprintf(stderr, "%s\n", display_.missing.c_str());
        }
        state_.muted = options.muted;
        if (!options.files.not_kept.empty()) {
            state_.note = "Punkte nicht gespeichert: " + options.files.not_kept;
        }
        record_to(options.recording);
        // Without a display the game never gets to make a sound.
        if (display_.open) {
            const QuietStandardError quiet;
            audio_ = AudioOut::open(real_);
            silence_audio();
            pads_ = std::make_unique<GamepadInput>();
        }
        wait_.pacing() = Pacing(real_.now());
        follow_pacing();
        if (replaying_) {
            viewer_.emplace(clock_.script().end, clock_.start_time_of_day());
            wait_.follow(*viewer_);
            state_.replay = viewer_->time_line(0);
        }
    }

    // The audio goes first: its thread may wake a wait on the window, and
    // must not do so once the window has gone.
    ~SdlWindowBackend() override {
        audio_.reset();
        pads_.reset();
        window_.reset();
        SDL_Quit();
    }

    void attach(Machine& machine) override {
        ClockedBackend::attach(machine);
        if (replaying_) {
            machine.files.keep_writes_in_memory();
        }
    }
    bool has_display() const override { return display_.open; }

    bool open_screen() override {
        if (!display_.open) {
            return false;
        }
        if (window_) {
            window_->show();
        } else {
            const int scale = window_scale_on_desktop(window_scale_);
            {
                const QuietStandardError quiet;
                window_ = GameWindow::open(scale, start_fullscreen_);
            }
            if (window_) {
                refresh_interval_ = window_->refresh_interval();
                if (report_drivers_) {
                    const char* audio = audio_ ? SDL_GetCurrentAudioDriver() : nullptr;
                    std::fprintf(stderr, "keluma: renderer %s, audio %s\n",
                                 window_->renderer_description().c_str(),
                                 audio != nullptr ? audio : "none");
                }
            }
        }
        if (!window_) {
            return false;
        }
        shown_title_.clear();
        update_title();
        present();
        return true;
    }

    void close_screen() override { hide_window(); }

    // Shows a changed screen at once, whenever the last frame was shown.
    void show_screen_now() override {
        if (screen_changed()) {
            present_changes();
        }
    }

    // Keys typed meanwhile go into the buffer; the machine's time stands.
    void serve_while_blocked() override {
        collect_events();
        take_in();
        show_screen_now();
        clock_.pump();
    }

    void pump() override {
        ClockedBackend::pump();
        service();
    }

    void tone_change(Micros at, int hz) override {
        hz_ = hz;
        if (audio_ && sound_follows_) {
            audio_->tone_change(at, hz);
        }
        if (captures_) {
            captures_->tone_change(at, hz);
        }
    }

    PresentedFrame last_presented() const override { return presented_; }
    Micros real_now() const override { return real_.now(); }

private:
    // Machine time moves on as real time allows, while frames are shown
    // when due; the window's events, the moment they come, end the stretch.
    Passage let_pass(const Stretch& stretch) override { return wait_.let_pass(stretch); }

    // Once the deadline has come, the window's events wait for the next
    // stretch: a poll is cheaper than they are, and a wait ends on time.
    void keep_up(const Stretch&, Micros, bool time_up) override {
        follow_pacing();
        if (viewer_) {
            follow_viewer();
            handle_at_once();
        }
        if (time_up) {
            present_if_due();
        } else {
            service();
        }
    }

    bool input_waiting() override {
        collect_events();
        return viewer_ ? std::any_of(events_.begin(), events_.end(), taken_in_at_a_moment)
                       : !events_.empty();
    }

    void sleep_exactly_until(Micros until) override { precise_sleep_.until(real_, until); }

    void take_in() override {
        while (!events_.empty()) {
            const SDL_Event event = events_.front();
            events_.pop_front();
            handle(event);
        }
    }

    void shoot(const std::string& name) override {
        if (captures_) {
            captures_->shot(machine_->graphics, name);
        }
    }

    // Shows a changed screen when a frame is due and brings the title up to
    // date.
    void service() {
        if (machine_ == nullptr) {
            return;
        }
        present_if_due();
        end_message_when_due();
    }

    // What the window has sent, looked at no more often than every
    // EVENT_LOOK: a chain of short waits (a chirp of 1 ms steps) would
    // otherwise spend more on asking the X server than on anything else.
    void collect_events() {
        if (!display_.open || real_.now() < events_looked_at_ + EVENT_LOOK) {
            return;
        }
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            events_.push_back(event);
        }
        events_looked_at_ = real_.now();
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                request_close();
                return;
            case SDL_WINDOWEVENT:
                handle_window_event(event.window);
                return;
            case SDL_KEYDOWN:
                if (viewer_ && window_shown() &&
                    press_replay_key(event.key, *viewer_, clock_.now())) {
                    return;
                }
                if (is_window_key(event.key.keysym)) {
                    if (event.key.repeat == 0 && window_shown()) {
                        window_key(event.key.keysym);
                    }
                    return;
                }
                game_key(event);
                return;
            case SDL_KEYUP:
            case SDL_TEXTINPUT:
                game_key(event);
                return;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                redraw_ = true;
                return;
            default:
                if (const auto pad_keys = pads_ ? pads_->handle(event) : std::nullopt) {
                    if (game_keys_typed()) {
                        press_keys(*pad_keys, clock_);
                    }
                }
                return;
        }
    }

    void handle_window_event(const SDL_WindowEvent& event) {
        switch (event.event) {
            case SDL_WINDOWEVENT_CLOSE:
                request_close();
                return;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESTORED:
                redraw_ = true;
                return;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                keys_.release_all(clock_);
                return;
            default:
                return;
        }
    }

    // A key for the game: typed, unless the game is paused or a script
    // plays, which only Escape ends.
    void game_key(const SDL_Event& event) {
        if (!window_shown()) {
            return;
        }
        if (replaying_) {
            if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
                request_close();
            }
        } else if (!state_.paused) {
            keys_.handle(event, clock_);
        }
    }

    // Whether the gamepads type for the game now, as the keys do.
    bool game_keys_typed() const { return window_shown() && !state_.paused && !replaying_; }

    void window_key(const SDL_Keysym& key) {
        if (is_fullscreen_toggle(key)) {
            const bool fullscreen = window_->toggle_fullscreen();
            if (fullscreen_switched_) {
                fullscreen_switched_(fullscreen);
            }
        } else if (is_mute_toggle(key)) {
            state_.muted = !state_.muted;
            silence_audio();
            if (mute_switched_) {
                mute_switched_(state_.muted);
            }
        } else if (key.sym == SDLK_F12) {
            screenshot();
        } else if (state_.paused) {
            state_.paused = false;
        } else {
            pause();
        }
        update_title();
    }

    // Machine time stands still and the loudspeaker falls silent until
    // Pause is pressed again (or the window is closed); the window keys go
    // on working meanwhile.
    void pause() {
        state_.paused = true;
        keys_.release_all(clock_);
        silence_audio();
        const Micros paused_at = real_.now();
        update_title();
        while (state_.paused && !close_requested_) {
            if (screen_changed()) {
                present_changes();
            }
            end_message_when_due();
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, PAUSED_WAKE_MS) != 0) {
                handle(event);
            }
        }
        state_.paused = false;
        wait_.pacing().hold(real_.now() - paused_at);
        follow_pacing();
        silence_audio();
    }

    // The screen as seen, as a new picture in the pictures folder (or the
    // folder the program started in); the title names it. The same shot, as
    // the game drew it, goes into a recording and the captures.
    void screenshot() {
        std::error_code error;
        const std::filesystem::path folder =
            !pictures_folder_.empty() && std::filesystem::is_directory(pictures_folder_, error)
                ? pictures_folder_
            : !start_folder_.empty() ? start_folder_
                                     : std::filesystem::path(".");
        const NewPicture picture = write_new_png(folder, screenshot_stem(local_time_now()),
                                                 screen_as_seen(machine_->graphics));
        if (picture.failure) {
            show_message("Bild nicht gespeichert: " + picture.failure->reason);
            return;
        }
        show_message("Bild " + picture.file.string());
        clock_.shoot(picture.file.stem().string());
    }

    void show_message(std::string message) {
        state_.message = std::move(message);
        message_until_ = real_.now() + MESSAGE_SHOWN;
    }

    void end_message_when_due() {
        if (!state_.message.empty() && real_.now() >= message_until_) {
            state_.message.clear();
            update_title();
        }
    }

    void update_title() {
        const std::string title = window_title(state_);
        if (window_ && title != shown_title_) {
            window_->set_title(title);
            shown_title_ = title;
        }
    }

    void silence_audio() {
        if (audio_) {
            audio_->silence(state_.paused || state_.muted || !sound_follows_);
        }
    }

    // In a replay, the window's events are handled at once, but for those
    // taken in at a moment of machine time.
    void handle_at_once() {
        collect_events();
        std::deque<SDL_Event> at_a_moment;
        for (const SDL_Event& event : std::exchange(events_, {})) {
            if (taken_in_at_a_moment(event)) {
                at_a_moment.push_back(event);
            } else {
                handle(event);
            }
        }
        events_ = std::move(at_a_moment);
    }

    // The title tells the replay's time (as it plays, ten times a second),
    // and the sound follows at the speed of real time: muted at the others,
    // the tone sounding is handed over again as it comes back, on the
    // pacing that machine time now follows.
    void follow_viewer() {
        if (const bool follows = viewer_->sound_follows(); follows != sound_follows_) {
            sound_follows_ = follows;
            if (follows && audio_) {
                audio_->tone_change(clock_.now(), hz_);
            }
            silence_audio();
        }
        if (viewer_->changes() != viewer_titled_ ||
            real_.now() >= time_line_at_ + TIME_LINE_EVERY) {
            viewer_titled_ = viewer_->changes();
            time_line_at_ = real_.now();
            state_.paused = viewer_->paused();
            state_.replay = viewer_->time_line(clock_.now());
            update_title();
        }
    }

    // The audio plays machine time where the pacing puts it.
    void follow_pacing() {
        if (audio_) {
            audio_->set_origin(wait_.pacing().origin());
        }
    }

    // The window goes at once; the game is told by the clock and ends.
    void request_close() {
        if (!close_requested_) {
            clock_.window_closed();
        }
        close_requested_ = true;
        hide_window();
    }

    // Off the desktop; the window itself stays until the backend goes.
    void hide_window() {
        if (window_) {
            window_->hide();
        }
        keys_.release_all(clock_);
    }

    bool window_shown() const { return window_ && window_->shown(); }

    bool screen_changed() const {
        return window_shown() &&
               (redraw_ || machine_->graphics.generation() != presented_.generation);
    }

    // At most one frame per refresh of the display: the first change after
    // a quiet spell is shown the moment the game waits or polls.
    void present_if_due() {
        if (screen_changed() &&
            (presented_.count == 0 || real_.now() >= presented_.at + refresh_interval_)) {
            present_changes();
        }
    }

    // A frame, unless the pixels are those shown already (the game drew
    // the same picture again).
    void present_changes() {
        if (!redraw_ && window_->shows(machine_->graphics)) {
            presented_.generation = machine_->graphics.generation();
            return;
        }
        present();
    }

    void present() {
        window_->present(machine_->graphics, redraw_);
        presented_.generation = machine_->graphics.generation();
        presented_.at = real_.now();
        ++presented_.count;
        redraw_ = false;
    }

    // When, in real time, the next frame is due or the title's message goes.
    Micros next_wake(Micros) const override {
        Micros due = std::numeric_limits<Micros>::max();
        if (screen_changed()) {
            due = presented_.at + refresh_interval_;
        }
        if (!state_.message.empty()) {
            due = std::min(due, message_until_);
        }
        return due;
    }

    // Sleeps until real time `until`, or until the first event: a poll
    // roughly, in whole milliseconds, a wait finishing precisely.
    void sleep_until(Micros until, bool poll) override {
        const Micros left = std::min(until - real_.now(), INPUT_SLICE);
        if (left <= 0) {
            return;
        }
        if (poll) {
            if (left >= MICROS_PER_MS) {
                wait_for_event(left + MICROS_PER_MS - 1);
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(left));
            }
        } else if (left > 2 * MICROS_PER_MS) {
            wait_for_event(left - MICROS_PER_MS);
        } else {
            precise_sleep_.until(real_, until);
        }
    }

    // Sleeps for about `duration` (whole milliseconds, rounded down),
    // waking for the first window event, which is kept.
    void wait_for_event(Micros duration) {
        const int ms = static_cast<int>(duration / MICROS_PER_MS);
        if (!window_shown()) {
            SDL_Delay(static_cast<Uint32>(ms));
            return;
        }
        if (SDL_WaitEventTimeout(&events_.emplace_back(), ms) == 0) {
            events_.pop_back();
        }
        events_looked_at_ = real_.now();
    }

    static constexpr Micros MESSAGE_SHOWN = 3 * MICROS_PER_SECOND;
    static constexpr Micros TIME_LINE_EVERY = 100 * MICROS_PER_MS;
    static constexpr int PAUSED_WAKE_MS = 100;

    const bool replaying_;
    PerformanceClock real_;
    PreciseSleep precise_sleep_;
    PacedWait wait_{*this, 0};
    const std::filesystem::path pictures_folder_;
    const std::filesystem::path start_folder_;
    const bool start_fullscreen_;
    const int window_scale_;
    const std::function<void(bool)> fullscreen_switched_;
    const std::function<void(bool)> mute_switched_;
    const bool report_drivers_;
    const OpenedDisplay display_;
    std::unique_ptr<AudioOut> audio_;
    std::unique_ptr<GamepadInput> pads_;
    std::optional<Captures> captures_;
    std::unique_ptr<GameWindow> window_;
    KeyInput keys_;
    std::deque<SDL_Event> events_;  // arrived, to be taken in at a moment of machine time
    PresentedFrame presented_;
    Micros refresh_interval_ = MICROS_PER_SECOND / 60;
    WindowState state_;
    std::string shown_title_;
    Micros message_until_ = 0;
    Micros events_looked_at_ = -EVENT_LOOK;
    bool redraw_ = false;
    bool close_requested_ = false;
    std::optional<ReplayViewer> viewer_;  // while a recording replays
    bool sound_follows_ = true;
    int hz_ = 0;  // the loudspeaker's tone, also while it is not handed over
    std::uint64_t viewer_titled_ = 0;
    Micros time_line_at_ = 0;
};

}  // namespace

std::unique_ptr<SdlBackend> make_sdl_backend(SdlOptions options) {
    return std::make_unique<SdlWindowBackend>(std::move(options));
}

}  // namespace keluma
