#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace keluma {

// The pictures folder that the XDG user directories file (user-dirs.dirs)
// names in its line XDG_PICTURES_DIR="$HOME/..." or XDG_PICTURES_DIR="/...",
// with `home` for $HOME; nothing when it names none. The file is read as
// data, never given to a shell.
std::optional<std::filesystem::path> pictures_folder_in(std::string_view user_dirs,
                                                        const std::filesystem::path& home);

}  // namespace keluma
