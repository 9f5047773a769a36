#pragma once

#include <filesystem>

namespace keluma {

// The file that `path` names once its links are followed (the path itself
// where it is no link), whether or not that file exists.
std::filesystem::path link_target(std::filesystem::path path);

}  // namespace keluma
