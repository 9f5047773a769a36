#include "platform/host/replay_viewer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/clocked_backend.hpp"
#include "platform/host/paced_wait.hpp"
#include "platform/machine/clock.hpp"
#include "platform/machine/machine.hpp"
#include "shell/hauptprogramm.hpp"
#include "tests/support/test_machine.hpp"

namespace keluma {
namespace {

constexpr Micros MS = MICROS_PER_MS;
using Speed = ReplayViewer::Speed;

TEST(ReplayViewer, GoesThroughItsSpeedsAndTellsThemInItsLine) {
    ReplayViewer viewer(395042 * MS, VirtualClock::NOON);
    EXPECT_EQ(viewer.time_line(0), "0:00.00 / 6:35.04 x1");
    EXPECT_EQ(viewer.time_line(75 * MICROS_PER_SECOND + 129 * MS), "1:15.12 / 6:35.04 x1");
    const std::pair<void (ReplayViewer::*)(), std::vector<const char*>> ways[] = {
        {&ReplayViewer::faster, {"x2", "x4", "x8", "max", "max"}},
        {&ReplayViewer::slower, {"x8", "x4", "x2", "x1", "x1/2", "x1/4", "x1/4"}},
    };
    for (const auto& [change, names] : ways) {
        for (const char* name : names) {
            (viewer.*change)();
            EXPECT_EQ(viewer.time_line(0), std::string("0:00.00 / 6:35.04 ") + name);
        }
    }
    viewer.set_speed(Speed::NORMAL);
    EXPECT_EQ(viewer.rate(), (Pacing::Rate{1, 1}));
    EXPECT_TRUE(viewer.sound_follows());
    const std::uint64_t changes = viewer.changes();
    viewer.set_speed(Speed::NORMAL);
    EXPECT_EQ(viewer.changes(), changes) << "no change, none told";
    viewer.set_speed(Speed::QUARTER);
    EXPECT_EQ(viewer.rate(), (Pacing::Rate{1, 4}));
    EXPECT_FALSE(viewer.sound_follows());
    EXPECT_FALSE(viewer.unpaced());
    viewer.set_speed(Speed::UNLIMITED);
    EXPECT_TRUE(viewer.unpaced());
    EXPECT_GT(viewer.changes(), changes);
}

// A step goes to the next tick of the PC's timer, however the start's time
// of day falls between ticks; a step while playing pauses.
TEST(ReplayViewer, StepsTickByTickWhilePaused) {
    for (const Micros start :
         {VirtualClock::NOON, 7 * 3600 * MICROS_PER_SECOND + 420 * MS, MICROS_PER_DAY - 3 * MS}) {
        ReplayViewer viewer(MICROS_PER_SECOND, start);
        Micros now = 1234 * MS + 567;
        EXPECT_EQ(viewer.reachable(now), NEVER);
        viewer.step(now);
        EXPECT_TRUE(viewer.paused());
        EXPECT_EQ(viewer.reachable(now), now) << "the first step pauses";
        EXPECT_FALSE(viewer.sound_follows());
        const auto tick = [start](Micros t) {
            return ticks_since_midnight((start + t) % MICROS_PER_DAY);
        };
        for (int step = 0; step < 40; ++step) {
            viewer.step(now);
            const Micros end = viewer.reachable(now);
            EXPECT_EQ(tick(end), (tick(now) + 1) % TICKS_PER_DAY) << start << " " << step;
            EXPECT_EQ(tick(end - 1), tick(now)) << start << " " << step;
            EXPECT_EQ(viewer.reachable(end), end);
            now = end;
        }
        // Two steps asked at once go two ticks on.
        viewer.step(now);
        viewer.step(now);
        EXPECT_EQ(tick(viewer.reachable(now)), (tick(now) + 2) % TICKS_PER_DAY);
        viewer.toggle_pause();
        EXPECT_EQ(viewer.reachable(now), NEVER);
        viewer.toggle_pause();
        EXPECT_EQ(viewer.reachable(now), now) << "a step not gone is forgotten";
    }
}

// A 64-bit FNV-1a of the screen's pixels and palette.
std::uint64_t screen_hash(const Graphics& graphics) {
    std::uint64_t hash = 14695981039346656037ULL;
    const auto add = [&hash](std::uint8_t byte) { hash = (hash ^ byte) * 1099511628211ULL; };
    for (const std::uint8_t pixel : graphics.pixels()) {
        add(pixel);
    }
    for (const std::uint8_t colour : graphics.palette()) {
        add(colour);
    }
    return hash;
}

struct Frame {
    Micros at = 0;  // machine time
    std::uint64_t screen = 0;
};

// A replay in a window of the test's own on a real clock of its own: the
// same paced wait as the window's, following a viewer, whose buttons the
// test presses at set real times. Sleeps pass at once, each turn of a wait
// costs 200 microseconds, and a 60 Hz display shows a changed screen at
// most once per refresh; each frame is noted with its machine time.
// Without a viewer, every screen the game leaves at a wait is noted.
class WatchedReplay final : public ClockedBackend<>, private PacedWait::Hooks {
public:
    static constexpr Micros REFRESH = MICROS_PER_SECOND / 60;
    static constexpr Micros TURN = 200;
    using Press = std::function<void(ReplayViewer&, Micros now)>;

    WatchedReplay(const std::string& script, bool viewed)
        : ClockedBackend(parse_input_script(script, "replay"), VirtualClock::NOON),
          viewer_(clock_.script().end, clock_.start_time_of_day()),
          viewed_(viewed) {
        if (viewed) {
            wait_.follow(viewer_);
        }
    }

    // Presses at real times, in their order.
    std::multimap<Micros, Press> presses;
    std::vector<Frame> frames;

    bool has_display() const override { return true; }
    bool open_screen() override { return true; }
    void close_screen() override {}
    void show_screen_now() override {}
    void tone_change(Micros, int) override {}

private:
    Passage let_pass(const Stretch& stretch) override { return wait_.let_pass(stretch); }
    void take_in() override {}
    void shoot(const std::string&) override {}

    Micros real_now() const override { return real_; }
    void keep_up(const Stretch&, Micros, bool) override {
        real_ += TURN;
        while (!presses.empty() && presses.begin()->first <= real_) {
            presses.begin()->second(viewer_, clock_.now());
            presses.erase(presses.begin());
        }
        const Graphics& graphics = machine_->graphics;
        if (graphics.generation() != shown_ && (!viewed_ || real_ >= shown_at_ + REFRESH)) {
            frames.push_back({clock_.now(), screen_hash(graphics)});
            shown_ = graphics.generation();
            shown_at_ = real_;
        }
    }
    bool input_waiting() override { return false; }
    Micros next_wake(Micros) const override {
        Micros wake = shown_at_ + REFRESH;
        if (!presses.empty()) {
            wake = std::min(wake, presses.begin()->first);
        }
        return wake;
    }
    void sleep_until(Micros until, bool) override { real_ = std::max(real_, until); }
    void sleep_exactly_until(Micros until) override { real_ = std::max(real_, until); }

    Micros real_ = 0;
    PacedWait wait_{*this, 0};
    ReplayViewer viewer_;
    const bool viewed_;
    std::uint64_t shown_ = ~std::uint64_t{0};
    Micros shown_at_ = -REFRESH;
};

struct Watched {
    int exit_code = 0;
    Micros ended_at = 0;  // machine time
    std::vector<Frame> frames;
};

// The game played on a watched replay of `script`.
Watched watched(const std::string& script, bool viewed,
                std::multimap<Micros, WatchedReplay::Press> presses = {}) {
    const test::TempDir dir;
    test::copy_sprites(dir.path());
    WatchedReplay replay(script, viewed);
    replay.presses = std::move(presses);
    std::ostringstream out, errors;
    std::istringstream in;
    Machine machine(replay, out, in, dir.path());
    const int exit_code = run_keluma(machine, errors);
    EXPECT_EQ(errors.str(), "");
    return {exit_code, machine.clock.now(), std::move(replay.frames)};
}

// Name, level 1 with the pug walking and a devil jumping, Escape, the
// highscores.
const std::string GAME =
    "wait 100\ntype Mops\nkey Enter\nwait 100\nkey n\nwait 2500\nkey Right Right Right Right\n"
    "wait 500\nkey Left Left\nwait 2000\nkey Right\nwait 400\nkey Esc\nwait 1500\nkey Enter\n";

// Every frame that a replay shows at any speed, paused and stepped, is the
// screen that the replay at real speed without a viewer shows at that
// machine time: the one the game left at the last of its waits that began
// by then.
TEST(ReplayViewer, EverySpeedShowsTheScreensOfRealSpeedAtTheirMachineTimes) {
    const Watched plain = watched(GAME, false);
    ASSERT_EQ(plain.exit_code, 0);
    std::map<Micros, std::uint64_t> screen_at;
    for (const Frame& frame : plain.frames) {
        screen_at[frame.at] = frame.screen;
    }
    const auto check = [&](const Watched& seen, const std::string& what) {
        EXPECT_EQ(seen.exit_code, plain.exit_code) << what;
        EXPECT_EQ(seen.ended_at, plain.ended_at) << what;
        ASSERT_FALSE(seen.frames.empty()) << what;
        for (const Frame& frame : seen.frames) {
            const auto shown = std::prev(screen_at.upper_bound(frame.at));
            ASSERT_EQ(frame.screen, shown->second) << what << ", at " << frame.at;
        }
    };

    std::map<Speed, std::size_t> frames;
    for (const Speed speed : {Speed::QUARTER, Speed::HALF, Speed::NORMAL, Speed::DOUBLE,
                              Speed::FOURFOLD, Speed::EIGHTFOLD, Speed::UNLIMITED}) {
        const Watched seen =
            watched(GAME, true, {{0, [speed](ReplayViewer& v, Micros) { v.set_speed(speed); }}});
        check(seen, "speed " + std::to_string(static_cast<int>(speed)));
        frames[speed] = seen.frames.size();
    }
    EXPECT_GT(frames[Speed::QUARTER], frames[Speed::NORMAL]);
    EXPECT_GT(frames[Speed::NORMAL], frames[Speed::EIGHTFOLD]);

    // Paused in the level, three steps, faster while paused, then on at x2
    // and a second later at x1/4; the clock stands still between the presses
    // at the end of each step.
    std::vector<Micros> pressed_at;
    const auto press = [&pressed_at](std::function<void(ReplayViewer&, Micros)> action) {
        return [&pressed_at, action](ReplayViewer& v, Micros now) {
            pressed_at.push_back(now);
            action(v, now);
        };
    };
    const auto pause = [](ReplayViewer& v, Micros) { v.toggle_pause(); };
    const auto step = [](ReplayViewer& v, Micros now) { v.step(now); };
    const Micros s = MICROS_PER_SECOND;
    const Watched stepped =
        watched(GAME, true,
                {{3 * s, press(pause)},
                 {3 * s + 500 * MS, press(step)},
                 {3 * s + 600 * MS, press(step)},
                 {3 * s + 700 * MS, press(step)},
                 {4 * s, press([](ReplayViewer& v, Micros) { v.faster(); })},
                 {5 * s, press(pause)},
                 {6 * s, press([](ReplayViewer& v, Micros) { v.set_speed(Speed::QUARTER); })}});
    check(stepped, "paused and stepped");
    ASSERT_EQ(pressed_at.size(), 7U);
    const auto next_tick = [](Micros t) {
        const auto tick = [](Micros at) { return ticks_since_midnight(VirtualClock::NOON + at); };
        Micros next = t + 1;
        while (tick(next) == tick(t)) {
            ++next;
        }
        return next;
    };
    // A press sees the machine time at which the game's wait began; the
    // pause comes where the pacing stood within it.
    EXPECT_GE(pressed_at[1], pressed_at[0]);
    EXPECT_LE(pressed_at[1], pressed_at[0] + 30 * MS);
    EXPECT_EQ(pressed_at[2], next_tick(pressed_at[1]));
    EXPECT_EQ(pressed_at[3], next_tick(pressed_at[2]));
    EXPECT_EQ(pressed_at[4], next_tick(pressed_at[3]));
    EXPECT_EQ(pressed_at[5], pressed_at[4]);
    EXPECT_NEAR(static_cast<double>(pressed_at[6] - pressed_at[5]), 2.0 * s, 40.0 * MS)
        << "on at x2 for a second";
}

}  // namespace
}  // namespace keluma
