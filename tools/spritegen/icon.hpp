#pragma once

#include <filesystem>

#include "tools/spritegen/pic_file.hpp"

namespace keluma::spritegen {

// Writes a square RGBA PNG of `size` pixels: the sprite enlarged by the
// largest whole factor that fits, or, larger than the icon, shrunk by the
// smallest whole factor that fits (each icon pixel the mean of the sprite's
// pixels under it), centred, its colour 0 transparent. Throws
// std::runtime_error on failure.
void write_icon(const PicFile& sprite, int size, const std::filesystem::path& png);

}  // namespace keluma::spritegen
