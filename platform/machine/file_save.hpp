#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>

namespace keluma {

// Where a save failed: the errno value (0 where the system did not say)
// and the file it concerned.
struct SaveFailure {
    int error = 0;
    std::filesystem::path file;
};

// The save of a file's whole new content, so that a failure or a kill at
// any moment leaves the old content or the new one, and the file keeps
// all that made it usable.
//
// A link is saved through to its target. A regular file is replaced: the
// new content goes into a fresh file beside it, which takes the old one's
// owner, group, mode, access list and extended attributes, is synced and
// renamed over it; the folder is synced after. Where the fresh file cannot
// be made or cannot take all of that, or where the old file has further
// hard links (which stay its own), the old file is rewritten in place: the
// whole new content in one positioned write over the old bytes, then the
// file cut to its length, so that it holds the old content, the new one,
// or the new one followed by the old bytes beyond it. A disk that fills
// while the fresh file is written falls back to the rewrite in place where
// the new content fits in the old file's bytes. A content beyond the
// process's file size limit is refused before anything is written.
// Anything else (a device, a named pipe) is written as it stands.
class FileSave {
public:
    // Begins the save of the file at `path`: opens the old file for
    // writing (without blocking, a pipe too), or makes the fresh file where
    // there is none, and removes what killed saves of it left.
    static std::variant<FileSave, SaveFailure> begin(const std::filesystem::path& path);

    FileSave(FileSave&& other) noexcept;
    FileSave(const FileSave&) = delete;
    FileSave& operator=(const FileSave&) = delete;
    FileSave& operator=(FileSave&&) = delete;
    // A save not committed leaves the old file as it was.
    ~FileSave();

    // Whether the file is a device or a pipe, written as it stands.
    bool as_it_stands() const { return as_it_stands_; }

    // Puts `bytes` in place as the file's whole content. A pipe that takes
    // nothing for now is waited for, `waiting` called every few
    // milliseconds meanwhile.
    std::optional<SaveFailure> commit(std::string_view bytes, const std::function<void()>& waiting);

private:
    FileSave() = default;

    std::optional<SaveFailure> replace(std::string_view bytes);
    std::optional<SaveFailure> rewrite_in_place(std::string_view bytes);
    std::optional<SaveFailure> write_as_it_stands(std::string_view bytes,
                                                  const std::function<void()>& waiting);
    // Removes the fresh file, which then does not replace the old one.
    void drop_fresh() noexcept;

    std::filesystem::path target_;
    int old_ = -1;  // the old file, open for writing; -1 where there is none
    struct stat old_status_ {};
    bool as_it_stands_ = false;
    int fresh_ = -1;  // the fresh file; -1 where the old one is rewritten in place
    std::filesystem::path fresh_path_;
};

}  // namespace keluma
