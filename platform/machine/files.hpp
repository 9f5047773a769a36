#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
    // Writes records; a write that fails or is cut short stops with error 101.
    void write(std::span<const std::uint8_t> records);
    // Closes the file. A file created anew replaces the old one only now,
    // or, rewritten in place, takes the new records only now.
    void close();

private:
    friend class Files;

    // A new file written beside `target`, renamed over it at the close.
    struct Replacement {
        std::filesystem::path written;
        std::filesystem::path target;
    };

    // A file kept in memory: its bytes, read from `position_` on, and, for
    // a file created anew, the store that it goes into at its close.
    struct InMemory {
        std::string bytes;
        std::map<std::string, std::string, std::less<>>* store = nullptr;
    };

    RecordFile(std::string_view name, int descriptor, int failure, Backend* backend,
               std::optional<Replacement> replacement = std::nullopt);
    RecordFile(std::string_view name, InMemory memory, int failure);
    // Closes the descriptor, removes a replacement that was not renamed.
    void discard() noexcept;
    // Gives the file up and stops with the runtime error for `error` (an
    // errno value; 0 for a failure the system did not explain).
    [[noreturn]] void fail(int error);
    // A named pipe is read only while someone writes it: one that nobody
    // writes stops at once, as reading it would only ever find its end.
    void expect_a_writer();
    // Waits until the descriptor is ready for `events` (a pipe), the window
    // served meanwhile.
    void wait_until_ready(short events);
    // The old file rewritten in place: the new records over the old ones
    // in one positioned write, then the file cut to their length.
    void rewrite_in_place();

    std::string name_;
    int descriptor_;
    int failure_;  // the error number of a failure with no closer match
    Backend* backend_ = nullptr;
    std::optional<Replacement> replacement_;
    std::optional<std::string> rewrite_;  // the records for an in-place rewrite
    std::unique_ptr<InMemory> memory_;
    std::uint64_t position_ = 0;
    std::optional<std::uint8_t> lookahead_;  // read by eof(), not yet by read()
};

// The game's files: the working directory in the game, any directory in the
// tests. Names are plain file names in that directory.
class Files {
public:
    // `backend` shows a changed screen before an operation that may block.
    Files(Backend& backend, std::filesystem::path root);
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

    const std::filesystem::path& root() const { return root_; }

    // Opens an existing file for reading; a file that cannot be opened (a
    // directory neither) stops with its runtime error: 2 when it is missing,
    // 3 when a folder on the way is. Opening never blocks: a named pipe that
    // nobody writes stops with error 5, one being written is read as a file,
    // and the window is served while its records are awaited.
    RecordFile open(std::string_view name);
    // The same, or nothing when the file does not exist in a folder that does.
    std::optional<RecordFile> try_open(std::string_view name);

    // Creates the file anew, empty; a link is written through to its
    // target. A regular file is written beside the old one and renamed over
    // it at the close, with the old one's owner, group and mode, so that it
    // holds the old records or the new ones and never a part. Where the new
    // file cannot be made or cannot take the old one's owner, group or mode,
    // or where the old one has further hard links, the old file is rewritten
    // in place at the close: it then holds the old records, the new ones, or
    // the new ones followed by the old ones beyond them, never fewer. An
    // existing file that may not be written is refused with error 5 and left
    // as it was. Anything else (a device, a named pipe) is written as it
    // stands, never replaced; a pipe that nobody reads stops with error 5.
    RecordFile create(std::string_view name);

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

    // From now on the files created are kept in memory, and read from
    // there: the directory stays as it is.
    void keep_writes_in_memory() { kept_.emplace(); }

private:
    // A descriptor for reading the file, or -errno.
    int open_descriptor(std::string_view name);
    // The file as it was kept in memory, if it was.
    std::optional<RecordFile> open_kept(std::string_view name);

    Backend& backend_;
    std::filesystem::path root_;
    std::optional<std::map<std::string, std::string, std::less<>>> kept_;
};

}  // namespace keluma
