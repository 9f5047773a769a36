#pragma once

#include <filesystem>
#include <string>

#include "platform/machine/files.hpp"

namespace keluma {

// Where the machine's files come from beyond the game's directory, and
// whether those it creates are kept.
struct FileKeeping {
    // Read where the directory lacks a file: the installed sprite files;
    // empty: nowhere.
    std::filesystem::path installed_sprites{};
    // Why the files the game creates cannot be kept: they then stay in
    // memory. Empty: they are written into the directory.
    std::string not_kept{};

    void apply_to(Files& files) const {
        if (!installed_sprites.empty()) {
            files.read_missing_from(installed_sprites);
        }
        if (!not_kept.empty()) {
            files.keep_writes_in_memory();
        }
    }
};

}  // namespace keluma
