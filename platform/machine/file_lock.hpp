#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string_view>

namespace keluma {

// An exclusive lock on a file, held until the object goes. Games that
// read and save a shared file take it first, so that one's save never
// lacks what another saved meanwhile.
//
// The lock is flock(2) on the file itself, which any user who may open
// the file can take, in a folder that may not be written too, and which
// holds across machines on NFS (where it is a lock of the whole file). A
// save that replaces the file leaves the lock's holder on the old one:
// a lock taken on a file that was replaced meanwhile is taken anew.
class FileLock {
public:
    // Holds nothing.
    FileLock() = default;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    bool held() const { return descriptor_ >= 0; }

private:
    friend std::optional<FileLock> lock_file(const std::filesystem::path&, std::string_view,
                                             std::chrono::milliseconds,
                                             const std::function<void()>&, std::ostream&);
    explicit FileLock(int descriptor) : descriptor_(descriptor) {}

    int descriptor_ = -1;
};

// Locks the file at `path` (a link: its target), called `name` in messages;
// nothing when there is no such file. Waits at most `patience` for another
// holder, with `waiting` called every few milliseconds meanwhile. A lock
// that cannot be had (still held after the wait, or not offered by the file
// system) is said in one line on `errors`, and the lock then holds nothing,
// as it does for a file that is no regular file or cannot be opened: what
// follows goes on without it.
std::optional<FileLock> lock_file(const std::filesystem::path& path, std::string_view name,
                                  std::chrono::milliseconds patience,
                                  const std::function<void()>& waiting, std::ostream& errors);

}  // namespace keluma
