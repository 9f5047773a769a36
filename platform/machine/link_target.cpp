#include "platform/machine/link_target.hpp"

#include <system_error>

namespace keluma {

namespace fs = std::filesystem;

namespace {

// Links followed to reach a file, as many as the system itself follows.
constexpr int MAX_LINKS = 40;

}  // namespace

fs::path link_target(fs::path path) {
    for (int link = 0; link < MAX_LINKS; ++link) {
        std::error_code not_a_link;
        const fs::path target = fs::read_symlink(path, not_a_link);
        if (not_a_link) {
            break;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

}  // namespace keluma
