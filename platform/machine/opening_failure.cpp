/*
 * Chooses the runtime error with which the program stops when a file cannot be opened or a folder
 * entered. An errno alone is ambiguous, so opening_failed looks at the path again, and what it
 * cannot refine goes to runtime_error_from_errno. The error calls never return, so the first
 * matching test wins.
 */
#include "platform/machine/opening_failure.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "platform/machine/program_end.hpp"

namespace keluma {

namespace fs = std::filesystem;

namespace {

// The folder that holds `path`.
fs::path folder_of(const fs::path& path) {
    return path.parent_path().empty() ? fs::path(".") : path.parent_path();
}

// Whether `folder` is a folder that has been removed, while a process was
// in it or held it open.
bool removed(const fs::path& folder) {
    struct stat status {};
    // A removed folder can still be reached as ".", but its link count is 0. If stat fails the
    // answer is false, so a folder that never existed counts as missing, not as removed.
    return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_nlink == 0;
}

}  // namespace

bool folder_is_there(const fs::path& folder) {
    const fs::path looked_at = folder.empty() ? fs::path(".") : folder;
    std::error_code unknown;
    return fs::is_directory(looked_at, unknown) && !removed(looked_at);
}

void opening_failed(int error, const fs::path& path, std::string_view name, int fallback) {
    // ENOENT also comes when only the file is missing. With its folder there, the failure passes
    // on to the errno mapping below.
    if (error == ENOENT && !folder_is_there(path.parent_path())) {
        const fs::path folder = folder_of(path);
        runtime_error(PATH_NOT_FOUND, name,
                      removed(folder) ? "the folder " + folder.string() + " has been removed"
                                      : "no folder " + folder.string());
    }
    if (error == ENXIO) {
        std::error_code unknown;
        const fs::file_type type = fs::status(path, unknown).type();
        if (type == fs::file_type::socket) {
            runtime_error(ACCESS_DENIED, name, "a socket, no file");
        }
        if (type == fs::file_type::fifo) {
            runtime_error(ACCESS_DENIED, name, "a named pipe that nobody reads");
        }
    }
    runtime_error_from_errno(error, name, fallback);
}

void folder_failed(int error, const fs::path& folder, int fallback) {
    if (error == ENOENT) {
        runtime_error(PATH_NOT_FOUND, folder.string(),
                      std::error_code(error, std::generic_category()).message());
    }
    runtime_error_from_errno(error, folder.string(), fallback);
}

}  // namespace keluma
