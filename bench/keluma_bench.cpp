#include <cstdio>

#include "bench/measurements.hpp"

int main() {
    using keluma::bench::Figure;
    std::vector<Figure> figures = keluma::bench::measure_sdl();
    if (figures.empty()) {
        std::printf("no display: the SDL figures are left out (run under xvfb-run -a)\n");
    }
    figures.push_back(keluma::bench::measure_headless());
    for (const Figure& figure : figures) {
        std::printf("%-50s %-34s goal %-18s %s\n", figure.what.c_str(), figure.value.c_str(),
                    figure.goal.c_str(), figure.met ? "ok" : "MISSED");
    }
    return 0;
}
