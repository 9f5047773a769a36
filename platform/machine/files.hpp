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
    // Closes the file. A file created anew replaces the old one only now.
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

    RecordFile(std::string_view name, int descriptor, int failure,
               std::optional<Replacement> replacement = std::nullopt);
    RecordFile(std::string_view name, InMemory memory, int failure);
    // Closes the descriptor, removes a replacement that was not renamed.
    void discard() noexcept;
    // Gives the file up and stops with the runtime error for `error` (an
    // errno value; 0 for a failure the system did not explain).
    [[noreturn]] void fail(int error);

    std::string name_;
    int descriptor_;
    int failure_;  // the error number of a failure with no closer match
    std::optional<Replacement> replacement_;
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
    // directory neither) stops with its runtime error: 2 when it is missing.
    RecordFile open(std::string_view name);
    // The same, or nothing when the file cannot be opened.
    std::optional<RecordFile> try_open(std::string_view name);

    // Creates the file anew, empty. It is written beside the old one and
    // renamed over it at the close, so that the file holds the old records
    // or the new ones and never a part. A link is written through: its
    // target is replaced. An existing file that may not be written is
    // refused with error 5 and left as it was; where nothing can be created
    // beside the file, it is rewritten in place.
    RecordFile create(std::string_view name);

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
