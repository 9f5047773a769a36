#pragma once

#include <filesystem>

namespace keluma {

class Graphics;

// Writes the screen as it stands, 640 x 350 RGB through the current palette.
void write_png_shot(const Graphics& graphics, const std::filesystem::path& file);

}  // namespace keluma
