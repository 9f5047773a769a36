#include "platform/browser/browser_backend.hpp"

#include <emscripten.h>

#include <algorithm>

#include "platform/browser/page.hpp"
#include "platform/browser/page_audio.hpp"
#include "platform/browser/page_frame.hpp"
#include "platform/browser/page_gamepads.hpp"
#include "platform/browser/page_key_events.hpp"
#include "platform/host/clocked_backend.hpp"
#include "platform/host/paced_wait.hpp"
#include "platform/host/virtual_clock.hpp"
#include "platform/machine/program_end.hpp"

namespace keluma {

namespace {

constexpr Micros FRAME_INTERVAL = MICROS_PER_SECOND / 60;
// Polls run up to two frames ahead of real time and then sleep until it
// has caught up: the page wakes once per two frames while the game polls
// (its keys are taken at their moments all the same), and the tones set
// meanwhile reach the worklet early rather than late.
constexpr Micros POLL_LEAD = 2 * FRAME_INTERVAL;
// Waits, too, run up to a frame ahead of real time before the page sleeps:
// a chain of short waits (the pug's steps wait 4 ms a frame) wakes the page
// once a frame rather than at each wait, and shows each frame as due.
constexpr Micros WAIT_LEAD = FRAME_INTERVAL;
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
          wait_(*this, page_micros()) {
        wait_.pacing() = Pacing(page_micros(), POLL_LEAD, POLL_LEAD);
        pads_.poll();
    }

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
    // Before the game goes to its files: a changed screen is painted on
    // the page before the program goes on.
    void show_screen_now() override {
        keluma_page_files_used();
        if (screen_changed()) {
            present();
            keluma_page_paint();
            follow_page();
        }
    }
    void pump() override {
        ClockedBackend::pump();
        follow_controls();
    }
    void wait_for_input() override {
        keluma_page_waiting(1);
        ClockedBackend::wait_for_input();
        keluma_page_waiting(0);
    }

    // Unpaced, machine time does not follow the page's clock: no sound.
    // With the page's sound off the tone is kept, and silence handed on.
    void tone_change(Micros at, int hz) override {
        hz_ = hz;
        if (paced_ && !muted_) {
            audio_.tone_change(wait_.pacing().real_of(at), hz);
        }
    }

    void line_input_begins(std::size_t max_chars) override {
        keluma_page_line_input(static_cast<int>(max_chars));
    }
    void line_input_ends() override { keluma_page_line_input(-1); }

private:
    // Machine time moves as the pacing lets real time allow it, while
    // frames are shown when due; the page runs while the program sleeps,
    // and its keys, gamepads and controls, the moment they come, end the
    // stretch.
    Passage let_pass(const Stretch& stretch) override {
        // A tab that closes has no time left: the game ends at once.
        if (!paced_ || (controls_ & PAGE_CLOSING) != 0) {
            if (stretch.to != NEVER) {
                return unpaced(stretch);
            }
            wait_.pacing() = Pacing(page_micros() - stretch.from, POLL_LEAD, POLL_LEAD);
        }
        const Micros now = page_micros();
        if (!stretch.poll && stretch.to != NEVER &&
            wait_.pacing().real_of(stretch.to) <= now + WAIT_LEAD && !input_waiting()) {
            keep_up(stretch, now, true);
            return {stretch.to, false};
        }
        return wait_.let_pass(stretch);
    }

    Micros real_now() const override { return page_micros(); }

    void keep_up(const Stretch& stretch, Micros real, bool) override {
        audio_.reached(real, stretch.to == NEVER ? NEVER : wait_.pacing().real_of(stretch.to));
        present_if_due(real);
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
        sleep_page(static_cast<int>((left + 999) / 1000));
    }

    void sleep_exactly_until(Micros until) override {
        if (until > page_micros()) {
            sleep_until(until, false);
        }
    }

    void take_in() override {
        PageKeyEvents::of_page().take_in(clock_);
        pads_.take_in(clock_);
        if ((controls_ & PAGE_PAUSED) != 0) {
            pause();
        }
    }

    void shoot(const std::string&) override {}

    // Unpaced, time moves at once to the stretch's end, or to its first
    // moment for input that is waiting; the page runs now and then.
    Passage unpaced(const Stretch& stretch) {
        if (page_micros() >= yielded_at_ + UNPACED_SLICE) {
            sleep_page(0);
            yielded_at_ = page_micros();
        }
        present_if_due(page_micros());
        if (input_waiting()) {
            return {stretch.earliest_input, true};
        }
        return {stretch.to, false};
    }

    // A pause, like a key, comes at a moment of machine time.
    bool input_waiting() override {
        return PageKeyEvents::of_page().waiting() || pads_.waiting() ||
               (controls_ & PAGE_PAUSED) != 0;
    }

    // The page runs for `ms` milliseconds, or until something comes. Its
    // controls and gamepads change only meanwhile: they are followed after
    // it; before it, the page learns the machine time.
    void sleep_page(int ms) {
        follow_controls();
        keluma_page_sleep(ms);
        follow_page();
    }

    void follow_page() {
        follow_controls();
        pads_.poll();
    }

    // The page's controls: its sound off or on at once (a pause falls
    // silent by itself, as machine time stands still); the game told once
    // of the tab's end, which it ends as a closed window.
    void follow_controls() {
        controls_ = keluma_page_controls(static_cast<double>(clock_.now()) / MICROS_PER_MS);
        if (const bool muted = (controls_ & PAGE_MUTED) != 0; muted != muted_) {
            muted_ = muted;
            if (paced_) {
                audio_.tone_change(page_micros(), muted ? 0 : hz_);
            }
        }
        if ((controls_ & PAGE_CLOSING) != 0 && !close_reported_) {
            close_reported_ = true;
            throw WindowClosed{};
        }
    }

    // Machine time stands still and the loudspeaker is silent while the
    // page pauses, from the pause's moment on, and its tone sounds again
    // where machine time goes on: a tone sounds only what is left of it.
    // Held keys are let go.
    void pause() {
        PageKeyEvents::of_page().release_all();
        PageKeyEvents::of_page().take_in(clock_);
        if (paced_) {
            audio_.stands_still(wait_.pacing().real_of(clock_.now()));
        }
        const Micros paused_at = page_micros();
        while ((controls_ & PAGE_PAUSED) != 0 && (controls_ & PAGE_CLOSING) == 0) {
            present_if_due(page_micros());
            keluma_page_sleep(static_cast<int>(LONGEST_SLEEP / MICROS_PER_MS));
            controls_ = keluma_page_controls(static_cast<double>(clock_.now()) / MICROS_PER_MS);
        }
        wait_.pacing().hold(page_micros() - paused_at);
        if (paced_) {
            audio_.goes_on(wait_.pacing().real_of(clock_.now()));
        }
        follow_controls();
    }

    // At page time `now`.
    void present_if_due(Micros now) {
        if (screen_changed() && now >= presented_at_ + FRAME_INTERVAL) {
            present();
        }
    }

    bool screen_changed() const {
        return shown_ && machine_ != nullptr && machine_->graphics.generation() != generation_;
    }

    void present() {
        const PageFrame::Rows rows = frame_.update(machine_->graphics);
        if (rows.count > 0) {
            keluma_page_show(frame_.rgba(), rows.top, rows.count);
        }
        generation_ = machine_->graphics.generation();
        presented_at_ = page_micros();
    }

    const bool paced_;
    PacedWait wait_;  // in page time
    PageAudio audio_;
    PageGamepads pads_;
    PageFrame frame_;
    bool shown_ = false;
    int controls_ = 0;
    bool muted_ = false;
    int hz_ = 0;  // the loudspeaker's tone, also while the sound is off
    bool close_reported_ = false;
    std::uint64_t generation_ = 0;
    Micros presented_at_ = 0;  // page time
    Micros yielded_at_ = 0;    // page time
};

}  // namespace

std::unique_ptr<Backend> make_browser_backend(BrowserOptions options) {
    return std::make_unique<BrowserBackend>(options);
}

}  // namespace keluma
