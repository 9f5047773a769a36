#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/measurements.hpp"
#include "bench/process_time.hpp"
#include "platform/machine/machine.hpp"
#include "platform/sdl/sdl_backend.hpp"

extern char** environ;

namespace keluma::bench {

namespace {

constexpr double FRAME_MS = 1000.0 / 60;

// Puts a press and release of the right arrow key into the window's event
// queue, as a key typed on the keyboard would arrive.
void push_right_arrow_key() {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = SDL_SCANCODE_RIGHT;
    event.key.keysym.sym = SDLK_RIGHT;
    event.key.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    SDL_PushEvent(&event);
}

std::string format(const char* pattern, double a, double b = 0, double c = 0) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

// The play loop's polling: tick count and a keyboard pass (a key, and the
// second code of an extended one), until `done` says so; a key read calls
// `on_key`.
void poll_until(
    Machine& m, const std::function<bool()>& done, const std::function<void()>& on_key = [] {}) {
    while (!done()) {
        static_cast<void>(m.clock.ticks());
        if (m.keyboard.KEYPRESSED()) {
            if (m.keyboard.READKEY() == 0 && m.keyboard.KEYPRESSED()) {
                m.keyboard.READKEY();
            }
            on_key();
        }
    }
}

Figure idle_cpu(Machine& m) {
    constexpr Micros RUN = 5 * MICROS_PER_SECOND;
    const Micros end = m.clock.now() + RUN;
    const double cpu = cpu_seconds();
    const double real = real_seconds();
    poll_until(m, [&] { return m.clock.now() >= end; });
    const double share = (cpu_seconds() - cpu) / (real_seconds() - real) * 100;
    return {"SDL: CPU while polling KEYPRESSED, 5 s", format("%.2f %% of one core", share), "< 1 %",
            share < 1.0};
}

Figure delay_accuracy(Machine& m) {
    // Machine time may lag behind real time here (the waits for xdotool to
    // end are outside the clock); the window's first wait catches up what
    // lag it does not keep, which is no part of a delay's accuracy.
    m.clock.DELAY(200);
    double worst = 0;
    double total = 0;
    constexpr int RUNS = 5;
    for (int run = 0; run < RUNS; ++run) {
        const double start = real_seconds();
        for (int i = 0; i < 300; ++i) {
            m.clock.DELAY(1);
        }
        const double ms = (real_seconds() - start) * 1000;
        total += ms;
        worst = std::max(worst, std::abs(ms - 300));
    }
    return {"SDL: DELAY(1) x 300, mean of 5 (worst error)",
            format("%.2f ms (worst %.2f ms off)", total / RUNS, worst), "300 ms +- 3 ms",
            worst <= 3.0};
}

struct Latencies {
    std::vector<double> ms;
    std::string summary() const {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        double mean = 0;
        for (double v : sorted) {
            mean += v / static_cast<double>(sorted.size());
        }
        return format("mean %.2f, median %.2f, max %.2f ms", mean, sorted[sorted.size() / 2],
                      sorted.back());
    }
    bool within_frame() const { return *std::max_element(ms.begin(), ms.end()) <= FRAME_MS; }
};

// Draws what a key does and polls on until the frame that shows it is
// presented; returns the real time of that frame.
Micros show_key_effect(Machine& m, const SdlBackend& backend, int& colour) {
    colour = colour == 2 ? 14 : 2;
    m.graphics.SETFILLSTYLE(SOLIDFILL, colour);
    m.graphics.BAR(100, 100, 540, 250);
    const std::uint64_t generation = m.graphics.generation();
    poll_until(m, [&] { return backend.last_presented().generation >= generation; });
    return backend.last_presented().at;
}

// A pause of 50..150 ms, so that keys fall at every phase of the frames.
void pause(Machine& m, unsigned& seed) {
    seed = seed * 1103515245u + 12345u;
    m.clock.DELAY(50 + (seed >> 16) % 100);
}

Figure injected_key_latency(Machine& m, const SdlBackend& backend) {
    Latencies latencies;
    int colour = 0;
    unsigned seed = 1;
    for (int i = 0; i < 40; ++i) {
        pause(m, seed);
        const Micros pushed = backend.real_now();
        push_right_arrow_key();
        Micros shown = 0;
        poll_until(
            m, [&] { return shown != 0; }, [&] { shown = show_key_effect(m, backend, colour); });
        latencies.ms.push_back(static_cast<double>(shown - pushed) / MICROS_PER_MS);
    }
    return {"SDL: key event queued -> frame presented (40 keys)", latencies.summary(), "<= 16.7 ms",
            latencies.within_frame()};
}

pid_t spawn(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return 0;
    }
    return pid;
}

bool run(std::vector<std::string> arguments) {
    const pid_t pid = spawn(std::move(arguments));
    int status = 0;
    return pid != 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Real X key events from xdotool: from the key's arrival in the game, and
// from the start of xdotool (which includes starting the process).
std::vector<Figure> x_key_latency(Machine& m, const SdlBackend& backend) {
    if (!run({"xdotool", "search", "--name", "^KELUMA$", "windowfocus", "--sync"})) {
        return {
            {"SDL: X key event -> frame presented", "xdotool not available", "<= 16.7 ms", false}};
    }
    Latencies from_arrival;
    Latencies from_spawn;
    int colour = 0;
    unsigned seed = 2;
    for (int i = 0; i < 20; ++i) {
        pause(m, seed);
        const Micros spawned = backend.real_now();
        const pid_t xdotool = spawn({"xdotool", "key", "Right"});
        Micros arrived = 0;
        Micros shown = 0;
        poll_until(
            m, [&] { return shown != 0; },
            [&] {
                arrived = backend.real_now();
                shown = show_key_effect(m, backend, colour);
            });
        int status = 0;
        waitpid(xdotool, &status, 0);
        from_arrival.ms.push_back(static_cast<double>(shown - arrived) / MICROS_PER_MS);
        from_spawn.ms.push_back(static_cast<double>(shown - spawned) / MICROS_PER_MS);
    }
    return {
        {"SDL: X key (xdotool) read -> frame presented", from_arrival.summary(), "<= 16.7 ms",
         from_arrival.within_frame()},
        {"SDL: xdotool started -> frame presented", from_spawn.summary(), "(incl. xdotool)", true}};
}

}  // namespace

std::vector<Figure> measure_sdl() {
    auto backend = make_sdl_backend();
    if (!backend->has_display()) {
        return {};
    }
    std::ostringstream out;
    std::istringstream in;
    Machine m(*backend, out, in);
    int driver = DETECT;
    int mode = 0;
    m.graphics.DETECTGRAPH(driver, mode);
    mode = EGAHI;
    m.graphics.INITGRAPH(driver, mode, "");
    m.graphics.SETCOLOR(14);
    m.graphics.OUTTEXTXY(200, 50, "keluma_bench");
    m.clock.DELAY(1000);  // the window opens and settles

    std::vector<Figure> figures;
    figures.push_back(idle_cpu(m));
    figures.push_back(injected_key_latency(m, *backend));
    for (Figure& figure : x_key_latency(m, *backend)) {
        figures.push_back(std::move(figure));
    }
    figures.push_back(delay_accuracy(m));
    return figures;
}

}  // namespace keluma::bench
