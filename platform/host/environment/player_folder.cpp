/*
 * Picks the folder from the two values handed in, makes it if missing and tests whether files can
 * be written there. A failed step puts its reason in not_writable and returns early; exists turns
 * true once creation has succeeded.
 */
#include "platform/host/environment/player_folder.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace keluma {

namespace fs = std::filesystem;

PlayerFolder player_folder(std::string_view data_home, std::string_view home) {
    PlayerFolder folder;
    if (data_home.starts_with('/')) {
        folder.path = fs::path(data_home) / "keluma";
    } else if (home.empty()) {
        folder.not_writable = "HOME is not set";
        return folder;
    } else {
        folder.path = fs::path(home) / ".local" / "share" / "keluma";
        // create_directories would make a missing home along with the rest, so the home has to be
        // a directory before that runs.
        struct stat status {};
        const int reason = ::stat(std::string(home).c_str(), &status) != 0 ? errno
                           : S_ISDIR(status.st_mode)                       ? 0
                                                                           : ENOTDIR;
        if (reason != 0) {
            folder.not_writable = "HOME " + std::string(home) + ": " + std::strerror(reason);
            return folder;
        }
    }
    std::error_code error;
    fs::create_directories(folder.path, error);
    if (error) {
        folder.not_writable = folder.path.string() + ": " + error.message();
        return folder;
    }
    folder.exists = true;
    if (::access(folder.path.c_str(), W_OK | X_OK) != 0) {
        // Saved first, since building the message may change errno.
        const int reason = errno;
        folder.not_writable = folder.path.string() + ": " + std::strerror(reason);
    }
    return folder;
}

}  // namespace keluma
