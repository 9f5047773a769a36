#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace keluma {

// The player's own folder, where the installed game keeps its files (the
// highscore file, and sprite files of the player's own): keluma in
// $XDG_DATA_HOME, or in ~/.local/share where that is not an absolute path.
struct PlayerFolder {
    std::filesystem::path path{};  // where it is or would be; empty without a home
    bool exists = false;           // it is there now (made, or found)
    // Why the game's files cannot be written there; empty: they can.
    std::string not_writable{};
};

// The folder for the values `data_home` and `home` of XDG_DATA_HOME and
// HOME, made when it is missing; the home itself is never made.
PlayerFolder player_folder(std::string_view data_home, std::string_view home);

}  // namespace keluma
