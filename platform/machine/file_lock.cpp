#include "platform/machine/file_lock.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <utility>

namespace keluma {

namespace fs = std::filesystem;

namespace {

// How long a wait for the lock goes between two tries.
constexpr int WAIT_SLICE_MS = 10;

int open_to_lock(const fs::path& path, int access) {
    return ::open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// Tries the lock once: 0, or the errno of the failure.
int try_lock(int descriptor) {
    for (;;) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            return 0;
        }
        if (errno != EINTR) {
            return errno;
        }
    }
}

}  // namespace

FileLock::FileLock(FileLock&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

// Closing the last descriptor of the lock lets it go.
FileLock::~FileLock() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

std::optional<FileLock> lock_file(const fs::path& path, std::string_view name,
                                  std::chrono::milliseconds patience,
                                  const std::function<void()>& waiting, std::ostream& errors) {
    const auto give_up_at = std::chrono::steady_clock::now() + patience;
    const auto going_on_without = [&](const std::string& why) {
        errors << "keluma: " << name << ": " << why << "; read and saved without the lock"
               << std::endl;
        return FileLock{};
    };
    for (;;) {
        FileLock opened(open_to_lock(path, O_RDONLY));
        if (!opened.held()) {
            // A file that cannot be opened is for its reading to report.
            return errno == ENOENT ? std::nullopt : std::optional(FileLock{});
        }
        struct stat locked {};
        if (::fstat(opened.descriptor_, &locked) != 0 || !S_ISREG(locked.st_mode)) {
            return FileLock{};  // a device or a pipe: nothing there to lose
        }
        int error = try_lock(opened.descriptor_);
        if (error == EBADF) {
            // NFS locks a file only where it is open for writing.
            if (FileLock writable(open_to_lock(path, O_WRONLY)); writable.held()) {
                opened = std::move(writable);
                error = try_lock(opened.descriptor_);
            } else {
                error = errno;
            }
        }
        while (error == EWOULDBLOCK && std::chrono::steady_clock::now() < give_up_at) {
            ::poll(nullptr, 0, WAIT_SLICE_MS);
            waiting();
            error = try_lock(opened.descriptor_);
        }
        if (error == EWOULDBLOCK) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%g",
                          static_cast<double>(patience.count()) / 1000);
            return going_on_without(std::string("still locked by another game after ") + seconds +
                                    " s");
        }
        if (error != 0) {
            return going_on_without(std::string("cannot be locked here (") + std::strerror(error) +
                                    ")");
        }
        // Locked: the file that the path names now, or one that a save has
        // replaced meanwhile, whose lock is then taken anew.
        struct stat named {};
        if (::stat(path.c_str(), &named) != 0) {
            return errno == ENOENT ? std::nullopt : std::optional(FileLock{});
        }
        if (::fstat(opened.descriptor_, &locked) == 0 && named.st_dev == locked.st_dev &&
            named.st_ino == locked.st_ino) {
            return opened;
        }
    }
}

}  // namespace keluma
