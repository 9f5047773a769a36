#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/measurements.hpp"
#include "bench/process_time.hpp"
#include "bench/program_run.hpp"

namespace keluma::bench {

namespace {

// Row 1 of the field from cell 9 to 12: the pug starts on cell 10 and
// walks to 11 and back.
constexpr ScreenRect PUG_ROW{322, 28, 140, 40};

std::string format(const char* pattern, double a, double b = 0, double c = 0, double d = 0) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, a, b, c, d);
    return text;
}

// The program's share of one core over the next `seconds`, while `during`
// runs (which may press keys); none when it only waits.
template <typename During>
double cpu_share(const ProgramRun& run, double seconds, During during) {
    const double cpu = run.cpu_seconds();
    const double start = real_seconds();
    during(start + seconds);
    return (run.cpu_seconds() - cpu) / (real_seconds() - start) * 100;
}

double cpu_share(const ProgramRun& run, double seconds) {
    return cpu_share(run, seconds, [](double until) { sleep_seconds(until - real_seconds()); });
}

Figure cpu_figure(const char* what, double share, double goal) {
    return {what, format("%.2f %% of one core", share), format("< %.0f %%", goal), share < goal};
}

// From each key event to the first changed pixel of the pug's row that the
// X server hands out: Right and Left in turn, at pauses of 250..450 ms so
// that keys fall at every phase of the game's polling and the walk of one
// is over before the next.
Figure key_to_pixels(ProgramRun& run) {
    constexpr int KEYS = 40;
    constexpr double GIVE_UP = 1.0;
    std::vector<double> ms;
    int missed = 0;
    unsigned seed = 7;
    for (int i = 0; i < KEYS; ++i) {
        seed = seed * 1103515245u + 12345u;
        sleep_seconds(0.25 + (seed >> 16) % 200 / 1000.0);
        const std::vector<char> before = run.pixels(PUG_ROW);
        const double pressed = real_seconds();
        run.tap(i % 2 == 0 ? "Right" : "Left");
        double changed = 0;
        while (changed == 0 && real_seconds() - pressed < GIVE_UP) {
            if (run.pixels(PUG_ROW) != before) {
                changed = real_seconds();
            }
        }
        if (changed == 0) {
            ++missed;
        } else {
            ms.push_back((changed - pressed) * 1000);
        }
    }
    if (ms.empty()) {
        return {"program: XTest key -> changed pixels read back", "the pug never moved",
                "median <= 17 ms", false};
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::string value = format("median %.1f, %.1f..%.1f ms", median, ms.front(), ms.back());
    if (missed > 0) {
        value += format(", %.0f missed", missed);
    }
    return {"program: XTest key -> changed pixels read back", value, "median <= 17 ms",
            median <= 17 && missed == 0};
}

// Right held for a second, then Left, five times.
void walk_left_and_right(ProgramRun& run, double until) {
    for (int i = 0; real_seconds() < until; ++i) {
        const char* key = i % 2 == 0 ? "Right" : "Left";
        run.press(key);
        sleep_seconds(std::min(1.0, until - real_seconds()));
        run.release(key);
    }
}

}  // namespace

std::vector<Figure> measure_program() {
    std::vector<Figure> figures;
    {
        ProgramRun run(KELUMA_PROGRAM, KELUMA_ART_DIR);
        if (!run.started()) {
            return {{"program: window", "none came", "a window", false}};
        }
        sleep_seconds(1.5);  // the title while the sprite files load, then the name screen
        std::string choice = run.first_error_line();
        const std::string prefix = "keluma: ";
        if (choice.starts_with(prefix)) {
            choice.erase(0, prefix.size());
        }
        figures.push_back({"program: its own choice", choice, "", true});
        figures.push_back(
            cpu_figure("program: CPU waiting for the name, 5 s", cpu_share(run, 5), 1));

        run.tap("Return");
        sleep_seconds(0.3);
        run.tap("n");
        sleep_seconds(2.5);  // the level's banner
        figures.push_back(
            cpu_figure("program: CPU at level 1 without a key, 20 s", cpu_share(run, 20), 1));
        figures.push_back(key_to_pixels(run));
        figures.push_back(cpu_figure(
            "program: CPU walking, arrow keys held, 10 s",
            cpu_share(run, 10, [&](double until) { walk_left_and_right(run, until); }), 15));
    }
    {
        ProgramRun run(KELUMA_PROGRAM, KELUMA_ART_DIR);
        if (run.started()) {
            sleep_seconds(1.5);
            run.tap("Return");
            sleep_seconds(0.3);
            run.tap("j");
            sleep_seconds(0.5);
            figures.push_back(
                cpu_figure("program: CPU during the melody, 10 s", cpu_share(run, 10), 2));
        }
    }
    return figures;
}

}  // namespace keluma::bench
