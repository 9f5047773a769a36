#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/machine/file_lock.hpp"
#include "platform/machine/file_save.hpp"

namespace keluma {

class Backend;

// An open file of the game's, read or written as a sequence of records.
// Every operation is followed by the runtime's check: a failure stops the
// program with the runtime error that names the file.
class RecordFile {
public:
    RecordFile(RecordFile&& other) noexcept;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    RecordFile& operator=(RecordFile&&) = delete;
    // Closes without a check; a file created anew and not closed leaves the
    // old one as it was.
    ~RecordFile();

    // Reads the next records, as many bytes as `records` holds. A file that
    // ends first stops with error 100.
    void read(std::span<std::uint8_t> records);
    // Whether every byte of the file has been read.
    bool eof();
    // Writes records into a file created anew; they go in at the close.
    void write(std::span<const std::uint8_t> records);
    // Closes the file. A file created anew takes the records written only
    // now (FileSave): a failure stops with error 101 or the error that
    // names it, and leaves the old file as it was.
    void close();

private:
    friend class Files;

    // A file kept in memory: its bytes, read from `position_` on, and, for
    // a file created anew, the store that it goes into at its close and who
    // is told of it then.
    struct InMemory {
        std::string bytes;
        std::map<std::string, std::string, std::less<>>* store = nullptr;
        const std::function<void(const std::string&, const std::string&)>* closed = nullptr;
    };

    // A file open for reading.
    RecordFile(std::string_view name, int descriptor, Backend* backend);
    // A file created anew.
    RecordFile(std::string_view name, FileSave save, Backend* backend);
    RecordFile(std::string_view name, InMemory memory, int failure);
    // Closes the descriptor, gives up a save not committed.
    void discard() noexcept;
    // Gives the file up and stops with the runtime error for `error` (an
    // errno value; 0 for a failure the system did not explain).
    [[noreturn]] void fail(int error);
    // A named pipe is read only while someone writes it: one that nobody
    // writes stops at once, as reading it would only ever find its end.
    void expect_a_writer();
    // Waits until the descriptor has something to read (a pipe), the
    // window served meanwhile.
    void wait_until_readable();
    void serve_while_blocked();

    std::string name_;
    int descriptor_ = -1;  // the file open for reading
    int failure_;          // the error number of a failure with no closer match
    Backend* backend_ = nullptr;
    std::optional<FileSave> save_;  // the save of a file created anew
    std::string written_;           // what it takes at the close
    std::unique_ptr<InMemory> memory_;
    std::uint64_t position_ = 0;
    std::optional<std::uint8_t> lookahead_;  // read by eof(), not yet by read()
};

// The game's files: the working directory in the game, any directory in the
// tests. Names are plain file names in that directory.
class Files {
public:
    // `backend` shows a changed screen before an operation that may block;
    // a lock that cannot be had is said on `errors`.
    Files(Backend& backend, std::filesystem::path root, std::ostream& errors);
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

    const std::filesystem::path& root() const { return root_; }

    // Opens an existing file for reading; a file that cannot be opened (a
    // directory neither) stops with its runtime error: 2 when it is missing,
    // 3 when a folder on the way is, 100 for a failure with no closer match.
    // Opening never blocks: a named pipe that nobody writes stops with
    // error 5, one being written is read as a file, and the window is
    // served while its records are awaited.
    RecordFile open(std::string_view name);
    // The same, or nothing when the file does not exist in a folder that does.
    std::optional<RecordFile> try_open(std::string_view name);

    // Creates the file anew, empty; it takes what is written at its close,
    // saved as FileSave tells: the old records or the new ones, never a
    // part, with all that made the old file usable. An existing file that
    // may not be written is refused with error 5 and left as it was; a pipe
    // that nobody reads stops with error 5; any other failure with no
    // closer match is error 101.
    RecordFile create(std::string_view name);
    // Creates the file empty where there is none; one that is there (made
    // meanwhile by another game) stays as it is. Fails as `create` does.
    void create_if_missing(std::string_view name);

    // Locks the file `name` (FileLock) until the lock goes, so that what
    // is read and saved under it lacks nothing another game saved; nothing
    // when there is no such file. A lock that cannot be had within the
    // patience (5 seconds), or is not offered, is said on `errors` and
    // holds nothing; so do locks on files kept in memory.
    std::optional<FileLock> lock(std::string_view name);
    void set_lock_patience(std::chrono::milliseconds patience) { lock_patience_ = patience; }

    // The name of the file `name` in any letter case: the exact name if it
    // is there, else the first match in sorted order, else `name` itself.
    // Where the directory cannot be listed, `name` and then `also_tried`
    // are tried as they are.
    std::string name_in_any_case(std::string_view name,
                                 std::span<const std::string_view> also_tried = {}) const;

    // The names in the directory; nothing when it cannot be listed.
    std::optional<std::vector<std::string>> names() const;
    // Whether a file (or a link) of this name is there.
    bool exists(std::string_view name) const;

    // A file kept in memory has been written and closed: its name and bytes.
    using KeptFileClosed = std::function<void(const std::string& name, const std::string& bytes)>;

    // From now on the files created are kept in memory, and read from
    // there: the directory stays as it is. `closed` is told of each one.
    void keep_writes_in_memory(KeptFileClosed closed = {}) {
        kept_.emplace();
        kept_closed_ = std::move(closed);
    }
    // Once files are kept in memory: the file `name` holds `bytes` there, as
    // if so written, and whatever the directory holds under that name is
    // not read.
    void keep_in_memory(const std::string& name, std::string bytes);
    // From now on a file that the directory lacks is read from `folder` (the
    // installed sprite files), under its name as given; nothing is written
    // there.
    void read_missing_from(std::filesystem::path folder) { missing_from_ = std::move(folder); }

private:
    // A descriptor for reading the file, from the folder of missing files
    // where the directory lacks it; or -errno.
    int open_descriptor(std::string_view name);
    // The file as it was kept in memory, if it was.
    std::optional<RecordFile> open_kept(std::string_view name);

    Backend& backend_;
    std::filesystem::path root_;
    std::ostream& errors_;
    std::chrono::milliseconds lock_patience_{5000};
    std::optional<std::map<std::string, std::string, std::less<>>> kept_;
    KeptFileClosed kept_closed_;
    std::filesystem::path missing_from_;
};

}  // namespace keluma
