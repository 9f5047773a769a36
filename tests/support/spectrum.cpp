/*
 * Measures a single frequency in a stretch of samples with the Goertzel recurrence, without a full
 * Fourier transform; x must hold at least from + n samples.
 */
#include "tests/support/spectrum.hpp"

#include <cmath>
#include <numbers>

namespace keluma::test {

std::complex<double> component_at(const std::vector<float>& x, std::size_t from, std::size_t n,
                                  double hz) {
    constexpr double RATE = 48000;
    const double w = 2.0 * std::numbers::pi * hz / RATE;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0.0;
    double s2 = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / n);
        const double s0 = hann * x[from + i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // The polar factor undoes the phase gained over n - 1 steps. Its 4 / n is 2 / n for a real
    // tone, doubled because the Hann window averages one half.
    return (s1 - s2 * std::polar(1.0, -w)) * std::polar(4.0 / n, -w * (n - 1.0));
}

double amplitude_at(const std::vector<float>& x, std::size_t from, std::size_t n, double hz) {
    return std::abs(component_at(x, from, n, hz));
}

}  // namespace keluma::test
