#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/spritegen/pic_file.hpp"

namespace keluma::spritegen {

struct NamedPic {
    std::string name;
    PicFile pic;
};

// Writes a PNG of the sixteen sprites (in the game's order), enlarged and
// labelled, followed by small scenes of how they meet on the screen: lawn
// walls, the devils drawn by exclusive or, a pug's step, fruit, fire and the
// frame flowers. Throws std::runtime_error on failure.
void write_contact_sheet(const std::vector<NamedPic>& sprites, const std::filesystem::path& png);

}  // namespace keluma::spritegen
