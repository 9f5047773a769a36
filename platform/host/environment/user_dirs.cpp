/*
 * Finds the pictures folder in the text of a user directories file. pictures_folder_in goes
 * through the lines that begin with KEY, has unquoted take off the quotes and escapes, and accepts
 * a path that is absolute or starts at $HOME. Lines that do not fit are passed over without an
 * error.
 */
#include "platform/host/environment/user_dirs.hpp"

#include <string>

#include "platform/host/environment/settings_reading.hpp"

namespace keluma {

namespace {

constexpr std::string_view KEY = "XDG_PICTURES_DIR=";
constexpr std::string_view HOME = "$HOME";

// The text inside the double quotes, with backslash escapes undone.
std::optional<std::string> unquoted(std::string_view value) {
    // The size test keeps a single quote character from counting as both the opening and the
    // closing one.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') {
        return std::nullopt;
    }
    value = value.substr(1, value.size() - 2);
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Skips the backslash and takes the next character as it is, so \" gives a quote. A bare
        // quote inside makes the whole value invalid.
        if (value[i] == '\\' && i + 1 < value.size()) {
            ++i;
        } else if (value[i] == '"') {
            return std::nullopt;
        }
        text += value[i];
    }
    return text;
}

}  // namespace

std::optional<std::filesystem::path> pictures_folder_in(std::string_view user_dirs,
                                                        const std::filesystem::path& home) {
    std::optional<std::filesystem::path> folder;
    while (!user_dirs.empty()) {
        const std::size_t newline = user_dirs.find('\n');
        const std::string_view line = trimmed(user_dirs.substr(0, newline));
        user_dirs = newline == std::string_view::npos ? "" : user_dirs.substr(newline + 1);
        if (!line.starts_with(KEY)) {
            continue;
        }
        const std::optional<std::string> value = unquoted(trimmed(line.substr(KEY.size())));
        if (!value) {
            continue;
        }
        // $HOME must be the whole path or be followed by a slash, so "$HOMES/a" does not match.
        const std::string_view path = *value;
        // The last line that says it counts, as for the shell that the
        // file is written for.
        if (path.starts_with(HOME) && (path.size() == HOME.size() || path[HOME.size()] == '/')) {
            // The leading slash is dropped because joining an absolute path would replace `home`:
            // with home /h, "$HOME/Pictures" gives /h/Pictures.
            const std::string_view below = path.substr(HOME.size());
            folder = below.empty() ? home : home / below.substr(1);
        } else if (path.starts_with('/')) {
            folder = std::filesystem::path(path);
        }
    }
    return folder;
}

}  // namespace keluma
