/*
 * Runs the measurements one after another, gathers their figures in one list and prints a row for
 * each at the end. An empty result from measure_sdl stands for a missing display and also skips
 * measure_program, while the headless figures are taken either way.
 */
#include <cstdio>
#include <cstdlib>

#include "bench/measurements.hpp"

namespace {

const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "(SDL's choice)";
}

}  // namespace

int main() {
    using keluma::bench::Figure;
    std::printf("renderer %s, audio %s\n", environment("SDL_RENDER_DRIVER"),
                environment("SDL_AUDIODRIVER"));
    std::vector<Figure> figures = keluma::bench::measure_sdl();
    if (figures.empty()) {
        std::printf("no display: the SDL figures are left out (run under xvfb-run -a)\n");
    }
    if (!figures.empty()) {
        for (Figure& figure : keluma::bench::measure_program()) {
            figures.push_back(std::move(figure));
        }
    }
    figures.push_back(keluma::bench::measure_headless());
    figures.push_back(keluma::bench::measure_whole_game());
    for (const Figure& figure : figures) {
        std::printf("%-50s %-40s goal %-16s %s\n", figure.what.c_str(), figure.value.c_str(),
                    figure.goal.c_str(), figure.met ? "ok" : "MISSED");
    }
    // A missed goal shows only in its row; the exit status stays 0.
    return 0;
}
