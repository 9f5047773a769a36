#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace keluma {

// An array indexed from 1 to N, as the game's tables are. Every index is
// checked, in every build: one outside 1..N throws std::out_of_range.
//
// Feld is an aggregate, so that it is initialised like an array: missing
// values are zero, and more than N values do not compile.
template <typename T, std::size_t N>
struct Feld {
    constexpr T& operator[](std::size_t index) { return items_[position(index)]; }
    constexpr const T& operator[](std::size_t index) const { return items_[position(index)]; }
    constexpr auto begin() { return items_.begin(); }
    constexpr auto end() { return items_.end(); }
    constexpr auto begin() const { return items_.begin(); }
    constexpr auto end() const { return items_.end(); }
    static constexpr std::size_t size() { return N; }
    bool operator==(const Feld&) const = default;

    // Public only because an aggregate's members are; use the index operator.
    std::array<T, N> items_{};

private:
    static constexpr std::size_t position(std::size_t index) {
        if (index < 1 || index > N) {
            throw std::out_of_range("Feld index " + std::to_string(index) + " outside 1.." +
                                    std::to_string(N));
        }
        return index - 1;
    }
};

}  // namespace keluma
