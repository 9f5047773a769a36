/*
 * Reads setting values strictly: a text that is not wholly valid gives nothing, never a default.
 */
#include "platform/host/environment/setting_values.hpp"

#include <charconv>

namespace keluma {

std::optional<bool> on_or_off(std::string_view text) {
    if (text == "1") {
        return true;
    }
    if (text == "0") {
        return false;
    }
    return std::nullopt;
}

std::optional<int> window_scale(std::string_view text) {
    int scale = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, scale);
    // Requiring stop to be the end refuses "3x", of which from_chars reads only the 3; an empty
    // text is already an error.
    if (error != std::errc{} || stop != end || scale < 1 || scale > MAX_WINDOW_SCALE) {
        return std::nullopt;
    }
    return scale;
}

}  // namespace keluma
