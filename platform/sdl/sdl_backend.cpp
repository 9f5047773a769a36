#include "platform/sdl/sdl_backend.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/local_time.hpp"
#include "platform/machine.hpp"
#include "platform/program_end.hpp"
#include "platform/sdl/audio_out.hpp"
#include "platform/sdl/game_window.hpp"
#include "platform/sdl/gamepad_input.hpp"
#include "platform/sdl/key_input.hpp"
#include "platform/sdl/machine_time.hpp"
#include "platform/sdl/performance_clock.hpp"
#include "platform/sdl/precise_sleep.hpp"
#include "platform/sdl/quiet_standard_error.hpp"

namespace keluma {

namespace {

constexpr Micros FRAME_INTERVAL = MICROS_PER_SECOND / 60;
// Longest sleep of a poll that found nothing to do.
constexpr Micros IDLE_SLICE = 5 * MICROS_PER_MS;
// Longest sleep while the game waits for a key; any event ends it early.
constexpr Micros INPUT_SLICE = 50 * MICROS_PER_MS;

// Drivers SDL falls back on when there is no display. Only the user's own
// choice of them counts as a display.
bool is_unasked_fallback(std::string_view driver) {
    constexpr std::string_view fallbacks[] = {"offscreen", "dummy", "evdev"};
    if (std::find(std::begin(fallbacks), std::end(fallbacks), driver) == std::end(fallbacks)) {
        return false;
    }
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    std::string_view choices = asked != nullptr ? asked : "";
    while (!choices.empty()) {
        const std::size_t comma = choices.find(',');
        if (SDL_strcasecmp(std::string(choices.substr(0, comma)).c_str(),
                           std::string(driver).c_str()) == 0) {
            return false;
        }
        choices = comma == std::string_view::npos ? "" : choices.substr(comma + 1);
    }
    return true;
}

bool open_display() {
    // A windowed game: the desktop's compositor stays on. The software
    // renderer draws straight into the window rather than starting OpenGL
    // to find out whether that would be faster. (The environment still
    // overrides both.)
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || is_unasked_fallback(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // The game has no use for the mouse; its events would only wake waits.
    for (const Uint32 type :
         {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL}) {
        SDL_EventState(type, SDL_IGNORE);
    }
    return true;
}

bool is_fullscreen_toggle(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN && (event.key.keysym.mod & KMOD_ALT) != 0 &&
           (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER);
}

class SdlWindowBackend final : public SdlBackend {
public:
    SdlWindowBackend() : start_time_of_day_(local_time_of_day()), display_(open_display()) {
        // Without a display the game never gets to make a sound.
        if (display_) {
            const QuietStandardError quiet;
            audio_ = AudioOut::open(clock_);
            pads_ = std::make_unique<GamepadInput>();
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

    void attach(Machine& machine) override { machine_ = &machine; }
    bool has_display() const override { return display_; }

    bool open_screen() override {
        if (!display_) {
            return false;
        }
        if (window_) {
            window_->show();
        } else {
            const QuietStandardError quiet;
            window_ = GameWindow::open();
        }
        if (!window_) {
            return false;
        }
        present();
        return true;
    }

    void close_screen() override { hide_window(); }

    // Shows a changed screen at once, whenever the last frame was shown.
    void show_screen_now() override {
        take_events();
        if (screen_changed()) {
            present();
        }
    }

    Micros now() const override { return machine_time_.now(clock_.now()); }
    Micros start_time_of_day() const override { return start_time_of_day_; }

    void pump() override { service(); }

    void wait_until(Micros t) override {
        for (;;) {
            service();
            const Micros now = clock_.now();
            if (now >= t) {
                machine_time_.resumed(t);
                return;
            }
            waited_ = true;
            const Micros until = std::min(t, next_due());
            if (until - now > 2 * MICROS_PER_MS) {
                // Wake a little early and finish precisely.
                wait_for_event(until - now - MICROS_PER_MS);
                continue;
            }
            precise_sleep_.until(clock_, until);
            if (until == t) {
                machine_time_.resumed(t);
                return;
            }
        }
    }

    // Polls in a row sleep a short plain slice each: waking is cheaper than
    // for a window event, and a key typed meanwhile is seen a few
    // milliseconds later at most. A poll straight after a wait takes no
    // time, as on the PC, so a loop of delays and polls keeps its pace.
    // The machine's clock stands at the idle's end, so that a poll right
    // after this one is the same moment.
    void idle() override {
        service();
        if (!std::exchange(waited_, false) && !key_arrived()) {
            const Micros slice = std::min(IDLE_SLICE, next_due() - clock_.now());
            std::this_thread::sleep_for(std::chrono::microseconds(std::max<Micros>(slice, 0)));
        }
        machine_time_.resumed(clock_.now());
    }

    void wait_for_input() override {
        service();
        if (!key_arrived()) {
            wait_for_event(std::min(INPUT_SLICE, next_due() - clock_.now()));
        }
    }

    void tone_change(Micros at, int hz) override {
        if (audio_) {
            audio_->tone_change(at, hz);
        }
    }

    PresentedFrame last_presented() const override { return presented_; }

private:
    // Takes in the events that have arrived, types due key repeats and
    // shows a changed screen when a frame is due.
    void service() {
        if (machine_ == nullptr) {
            return;
        }
        take_events();
        keys_.type_repeats(machine_->keyboard, clock_.now());
        if (pads_) {
            pads_->type_repeats(machine_->keyboard, clock_.now());
        }
        present_if_due();
        if (close_requested_ && !close_reported_) {
            close_reported_ = true;
            throw WindowClosed{};
        }
    }

    void take_events() {
        SDL_Event event;
        while (display_ && SDL_PollEvent(&event) != 0) {
            handle(event);
        }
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
            case SDL_KEYUP:
            case SDL_TEXTINPUT:
                if (is_fullscreen_toggle(event)) {
                    if (event.key.repeat == 0 && window_shown()) {
                        window_->toggle_fullscreen();
                    }
                    return;
                }
                if (window_shown()) {
                    keys_.handle(event, machine_->keyboard, clock_.now());
                }
                return;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                redraw_ = true;
                return;
            default:
                if (pads_) {
                    pads_->handle(event, machine_->keyboard, clock_.now());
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
                keys_.release_all();
                return;
            default:
                return;
        }
    }

    // The window goes at once; the game is told at its next wait and ends.
    void request_close() {
        close_requested_ = true;
        hide_window();
    }

    // Off the desktop; the window itself stays until the backend goes.
    void hide_window() {
        if (window_) {
            window_->hide();
        }
        keys_.release_all();
    }

    bool window_shown() const { return window_ && window_->shown(); }

    bool screen_changed() const {
        return window_shown() &&
               (redraw_ || machine_->graphics.generation() != presented_.generation);
    }

    void present_if_due() {
        if (screen_changed() &&
            (presented_.count == 0 || clock_.now() >= presented_.at + FRAME_INTERVAL)) {
            present();
        }
    }

    void present() {
        window_->present(machine_->graphics);
        presented_.generation = machine_->graphics.generation();
        presented_.at = clock_.now();
        ++presented_.count;
        redraw_ = false;
    }

    bool key_arrived() const { return machine_ != nullptr && machine_->keyboard.buffered() > 0; }

    // When the next frame or key repeat is due.
    Micros next_due() const {
        Micros due = std::numeric_limits<Micros>::max();
        if (screen_changed()) {
            due = presented_.at + FRAME_INTERVAL;
        }
        for (const auto repeat :
             {keys_.next_repeat(), pads_ ? pads_->next_repeat() : std::nullopt}) {
            if (repeat) {
                due = std::min(due, *repeat);
            }
        }
        return due;
    }

    // Sleeps for about `duration` (at most; whole milliseconds), waking for
    // the first window event, which is handled.
    void wait_for_event(Micros duration) {
        const int ms = static_cast<int>(std::max<Micros>(duration, 0) / MICROS_PER_MS);
        if (ms == 0) {
            std::this_thread::yield();
            return;
        }
        if (!window_shown()) {
            SDL_Delay(static_cast<Uint32>(ms));
            return;
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, ms) != 0) {
            handle(event);
        }
    }

    PerformanceClock clock_;
    MachineTime machine_time_;
    PreciseSleep precise_sleep_;
    Micros start_time_of_day_;
    bool display_;
    std::unique_ptr<AudioOut> audio_;
    std::unique_ptr<GamepadInput> pads_;
    Machine* machine_ = nullptr;
    std::unique_ptr<GameWindow> window_;
    KeyInput keys_;
    PresentedFrame presented_;
    bool redraw_ = false;
    bool waited_ = false;  // time passed in a wait since the last poll
    bool close_requested_ = false;
    bool close_reported_ = false;
};

}  // namespace

std::unique_ptr<SdlBackend> make_sdl_backend() { return std::make_unique<SdlWindowBackend>(); }

}  // namespace keluma
