#pragma once

#include <optional>
#include <string_view>

namespace keluma {

// The values that the options, the KELUMA_* variables and the settings file
// have in common, and what a bad one is told.

constexpr int MAX_WINDOW_SCALE = 8;
constexpr std::string_view NOT_ON_OR_OFF = "neither 1 (on) nor 0 (off)";
constexpr std::string_view NOT_A_WINDOW_SCALE = "not a whole number from 1 to 8";

// "1" is on, "0" off.
std::optional<bool> on_or_off(std::string_view text);
// How many times the monitor's 640 x 480 the window is: 1 to MAX_WINDOW_SCALE.
std::optional<int> window_scale(std::string_view text);

}  // namespace keluma
