#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace keluma::test {

// The component at `hz` in the 48 kHz samples x[from, from + n),
// Hann-windowed, as a complex amplitude (phase counted from `from`).
std::complex<double> component_at(const std::vector<float>& x, std::size_t from, std::size_t n,
                                  double hz);

double amplitude_at(const std::vector<float>& x, std::size_t from, std::size_t n, double hz);

}  // namespace keluma::test
