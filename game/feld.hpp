#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <initializer_list>

namespace keluma {

// An array indexed from 1 to N, as the game's tables are.
template <typename T, std::size_t N>
class Feld {
public:
    constexpr Feld() = default;
    constexpr Feld(std::initializer_list<T> values) {
        std::size_t i = 0;
        for (const T& value : values) {
            items_[i++] = value;
        }
    }

    constexpr T& operator[](std::size_t index) {
        assert(index >= 1 && index <= N);
        return items_[index - 1];
    }
    constexpr const T& operator[](std::size_t index) const {
        assert(index >= 1 && index <= N);
        return items_[index - 1];
    }
    constexpr auto begin() { return items_.begin(); }
    constexpr auto end() { return items_.end(); }
    constexpr auto begin() const { return items_.begin(); }
    constexpr auto end() const { return items_.end(); }
    static constexpr std::size_t size() { return N; }
    bool operator==(const Feld&) const = default;

private:
    std::array<T, N> items_{};
};

}  // namespace keluma
