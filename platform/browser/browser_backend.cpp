#include "platform/browser/browser_backend.hpp"

#include <emscripten.h>

#include <algorithm>
#include <vector>

#include "platform/browser/page.hpp"
#include "platform/browser/page_audio.hpp"
#include "platform/browser/page_gamepads.hpp"
#include "platform/browser/page_key_events.hpp"
#include "platform/host/clocked_backend.hpp"
#include "platform/host/paced_wait.hpp"
#include "platform/host/virtual_clock.hpp"
#include "platform/machine/ega.hpp"

namespace keluma {

namespace {

constexpr Micros FRAME_INTERVAL = MICROS_PER_SECOND / 60;
// Longest sleep while a gamepad is there to be polled.
constexpr Micros PAD_POLL = 16 * MICROS_PER_MS;
// Unpaced, the page runs at least this often.
constexpr Micros UNPACED_SLICE = 20 * MICROS_PER_MS;
// Longest sleep at all.
constexpr Micros LONGEST_SLEEP = MICROS_PER_SECOND;

Micros page_micros() { return static_cast<Micros>(emscripten_get_now() * 1000.0); }

class BrowserBackend final : public ClockedBackend<>, private PacedWait::Hooks {
public:
    explicit BrowserBackend(const BrowserOptions& options)
        : ClockedBackend(parse_input_script(options.script, options.script_name),
                         options.script.empty() ? local_time_of_day() : VirtualClock::NOON),
          paced_(options.paced),
          wait_(*this, page_micros()) {}

    ~BrowserBackend() override { keluma_page_ended(); }

    bool has_display() const override { return true; }
    bool open_screen() override {
        keluma_page_screen(1);
        shown_ = true;
        present();
        return true;
    }
    void close_screen() override {
        keluma_page_screen(0);
        shown_ = false;
    }
    void show_screen_now() override {
        if (screen_changed()) {
            present();
        }
    }
    void wait_for_input() override {
        keluma_page_waiting(1);
        ClockedBackend::wait_for_input();
        keluma_page_waiting(0);
    }

    // Unpaced, machine time does not follow the page's clock: no sound.
    void tone_change(Micros at, int hz) override {
        if (paced_) {
            audio_.tone_change(wait_.pacing().real_of(at), hz);
        }
    }

private:
    // Machine time moves as the pacing lets real time allow it, while
    // frames are shown when due; the page runs while the program sleeps,
    // and its keys and gamepads, the moment they come, end the stretch.
    Passage let_pass(const Stretch& stretch) override {
        if (!paced_) {
            if (stretch.to != NEVER) {
                return unpaced(stretch);
            }
            wait_.pacing() = Pacing(page_micros() - stretch.from);
        }
        return wait_.let_pass(stretch);
    }

    Micros real_now() const override { return page_micros(); }

    void keep_up(const Stretch& stretch, Micros real, bool) override {
        pads_.poll();
        audio_.reached(real, stretch.to == NEVER ? NEVER : wait_.pacing().real_of(stretch.to));
        present_if_due();
    }

    Micros next_wake(Micros real) const override {
        Micros wake = real + (pads_.connected() ? PAD_POLL : LONGEST_SLEEP);
        if (screen_changed()) {
            wake = std::min(wake, presented_at_ + FRAME_INTERVAL);
        }
        if (audio_.sounding()) {
            wake = std::min(wake, real + PageAudio::AHEAD / 2);
        }
        return wake;
    }

    // In whole milliseconds, as the page sleeps; the page runs meanwhile.
    void sleep_until(Micros until, bool) override {
        const Micros left = std::max<Micros>(until - page_micros(), 0);
        keluma_page_sleep(static_cast<int>((left + 999) / 1000));
    }

    void sleep_exactly_until(Micros until) override {
        if (until > page_micros()) {
            sleep_until(until, false);
        }
    }

    void take_in() override {
        PageKeyEvents::of_page().take_in(clock_);
        pads_.take_in(clock_);
    }

    void shoot(const std::string&) override {}

    // Unpaced, time moves at once to the stretch's end, or to its first
    // moment for input that is waiting; the page runs now and then.
    Passage unpaced(const Stretch& stretch) {
        if (page_micros() >= yielded_at_ + UNPACED_SLICE) {
            keluma_page_sleep(0);
            yielded_at_ = page_micros();
        }
        pads_.poll();
        present_if_due();
        if (input_waiting()) {
            return {stretch.earliest_input, true};
        }
        return {stretch.to, false};
    }

    bool input_waiting() override { return PageKeyEvents::of_page().waiting() || pads_.waiting(); }

    void present_if_due() {
        if (screen_changed() && page_micros() >= presented_at_ + FRAME_INTERVAL) {
            present();
        }
    }

    bool screen_changed() const {
        return shown_ && machine_ != nullptr && machine_->graphics.generation() != generation_;
    }

    void present() {
        const Graphics& graphics = machine_->graphics;
        pixels_to_rgb(graphics.pixels(), graphics.palette(), [this](std::size_t i, Rgb colour) {
            rgba_[4 * i] = colour.r;
            rgba_[4 * i + 1] = colour.g;
            rgba_[4 * i + 2] = colour.b;
            rgba_[4 * i + 3] = 255;
        });
        keluma_page_show(rgba_.data());
        generation_ = graphics.generation();
        presented_at_ = page_micros();
    }

    const bool paced_;
    PacedWait wait_;  // in page time
    PageAudio audio_;
    PageGamepads pads_;
    bool shown_ = false;
    std::uint64_t generation_ = 0;
    Micros presented_at_ = 0;  // page time
    Micros yielded_at_ = 0;    // page time
    std::vector<std::uint8_t> rgba_ = std::vector<std::uint8_t>(SCREEN_WIDTH * SCREEN_HEIGHT * 4);
};

}  // namespace

std::unique_ptr<Backend> make_browser_backend(BrowserOptions options) {
    return std::make_unique<BrowserBackend>(options);
}

}  // namespace keluma
