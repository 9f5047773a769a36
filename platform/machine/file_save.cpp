#include "platform/machine/file_save.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/machine/file_metadata.hpp"
#include "platform/machine/link_target.hpp"
#include "platform/machine/replacement_names.hpp"

namespace keluma {

namespace fs = std::filesystem;

namespace {

// How long a wait on a named pipe goes between two tries.
constexpr int WAIT_SLICE_MS = 10;

// A fresh file at `path`, or -errno. It is never a file that was there
// before, nor a link's target.
int create_fresh(const fs::path& path) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
    int descriptor = ::open(path.c_str(), flags, 0666);
    if (descriptor < 0 && errno == EEXIST) {
        // Left by an earlier process of this user, machine and number: ours
        // to remove.
        ::unlink(path.c_str());
        descriptor = ::open(path.c_str(), flags, 0666);
    }
    return descriptor < 0 ? -errno : descriptor;
}

// Whether `size` bytes exceed the process's file size limit, which would
// cut a write short.
bool beyond_size_limit(std::size_t size) {
    rlimit limit{};
    return ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
           size > limit.rlim_cur;
}

// Writes all of `bytes` to a fresh file: 0, or the errno of the failure.
int write_all(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(descriptor, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? errno : 0;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int synced(int descriptor) { return ::fsync(descriptor) == 0 ? 0 : errno; }

// Syncs the folder of a file just renamed, so that the new name outlasts
// a power loss: 0, or the errno of the failure. A folder that may not be
// read is synced with its whole file system, through the file `renamed`.
int sync_folder(const fs::path& folder, int renamed) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return ::syncfs(renamed) == 0 ? 0 : errno;
    }
    const int error = synced(descriptor);
    ::close(descriptor);
    // EINVAL: a file system that keeps no folder to sync.
    return error == EINVAL ? 0 : error;
}

bool disk_full(int error) { return error == ENOSPC || error == EDQUOT; }

}  // namespace

std::variant<FileSave, SaveFailure> FileSave::begin(const fs::path& path) {
    FileSave save;
    save.target_ = link_target(path);
    remove_stale_replacements(save.target_);
    save.old_ = ::open(save.target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (save.old_ < 0 && errno != ENOENT) {
        return SaveFailure{errno, save.target_};
    }
    if (save.old_ >= 0) {
        if (::fstat(save.old_, &save.old_status_) != 0) {
            return SaveFailure{errno, save.target_};
        }
        if (!S_ISREG(save.old_status_.st_mode)) {
            save.as_it_stands_ = true;
            return save;
        }
    }
    save.fresh_path_ = save.target_.parent_path() / replacement_name(save.target_);
    if (save.old_ < 0) {
        save.fresh_ = create_fresh(save.fresh_path_);
        if (save.fresh_ < 0) {
            return SaveFailure{-std::exchange(save.fresh_, -1), save.fresh_path_};
        }
        return save;
    }
    if (save.old_status_.st_nlink == 1) {
        // Where no fresh file can be made, or not made alike, the old one
        // is rewritten in place.
        if (const int fresh = create_fresh(save.fresh_path_); fresh >= 0) {
            save.fresh_ = fresh;
            if (!give_metadata_of(save.old_, save.old_status_, save.fresh_)) {
                save.drop_fresh();
            }
        }
    }
    return save;
}

FileSave::FileSave(FileSave&& other) noexcept
    : target_(std::move(other.target_)),
      old_(std::exchange(other.old_, -1)),
      old_status_(other.old_status_),
      as_it_stands_(other.as_it_stands_),
      fresh_(std::exchange(other.fresh_, -1)),
      fresh_path_(std::exchange(other.fresh_path_, {})) {}

FileSave::~FileSave() {
    drop_fresh();
    if (old_ >= 0) {
        ::close(old_);
    }
}

void FileSave::drop_fresh() noexcept {
    if (fresh_ >= 0) {
        ::close(std::exchange(fresh_, -1));
        ::unlink(fresh_path_.c_str());
    }
}

std::optional<SaveFailure> FileSave::commit(std::string_view bytes,
                                            const std::function<void()>& waiting) {
    if (as_it_stands_) {
        return write_as_it_stands(bytes, waiting);
    }
    if (beyond_size_limit(bytes.size())) {
        drop_fresh();
        return SaveFailure{EFBIG, target_};
    }
    if (fresh_ >= 0) {
        return replace(bytes);
    }
    return rewrite_in_place(bytes);
}

std::optional<SaveFailure> FileSave::replace(std::string_view bytes) {
    // The new content is on the disk before it replaces the old one.
    int error = write_all(fresh_, bytes);
    if (error == 0) {
        error = synced(fresh_);
    }
    if (error == 0 && ::rename(fresh_path_.c_str(), target_.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        drop_fresh();
        if (disk_full(error) && old_ >= 0 &&
            bytes.size() <= static_cast<std::size_t>(old_status_.st_size)) {
            return rewrite_in_place(bytes);
        }
        return SaveFailure{error, target_};
    }
    error = sync_folder(target_.parent_path(), fresh_);
    if (::close(std::exchange(fresh_, -1)) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        return SaveFailure{error, target_};
    }
    return std::nullopt;
}

std::optional<SaveFailure> FileSave::rewrite_in_place(std::string_view bytes) {
    struct stat status {};
    if (::fstat(old_, &status) != 0) {
        return SaveFailure{errno, target_};
    }
    const auto old_size = static_cast<std::size_t>(status.st_size);
    ssize_t written = 0;
    do {
        written = ::pwrite(old_, bytes.data(), bytes.size(), 0);
    } while (written < 0 && errno == EINTR);
    if (written != static_cast<ssize_t>(bytes.size())) {
        const int error = written < 0 ? errno : 0;
        // A file that grew is cut back: it keeps as many bytes as it had,
        // the new ones over the old.
        if (written > static_cast<ssize_t>(old_size)) {
            // Should that fail too, the write's failure is the one told.
            [[maybe_unused]] const int cut = ::ftruncate(old_, static_cast<off_t>(old_size));
        }
        return SaveFailure{error, target_};
    }
    // Shortened only now: until here the old bytes beyond the new ones stay.
    if (old_size > bytes.size() && ::ftruncate(old_, static_cast<off_t>(bytes.size())) != 0) {
        return SaveFailure{errno, target_};
    }
    if (const int error = synced(old_); error != 0) {
        return SaveFailure{error, target_};
    }
    return std::nullopt;
}

std::optional<SaveFailure> FileSave::write_as_it_stands(std::string_view bytes,
                                                        const std::function<void()>& waiting) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(old_, bytes.data(), bytes.size());
        if (n < 0 && errno == EAGAIN) {
            pollfd ready{old_, POLLOUT, 0};
            while (::poll(&ready, 1, WAIT_SLICE_MS) <= 0) {
                waiting();
            }
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return SaveFailure{n < 0 ? errno : 0, target_};
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return std::nullopt;
}

}  // namespace keluma
