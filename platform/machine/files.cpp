/*
 * Opens, reads, creates, lists and locks the game's files, on disk or in a map in memory. Files
 * picks the source, an entry in the map going before the disk, and hands out a RecordFile, which
 * owns its descriptor, pending save or memory copy until it is closed or destroyed. Reading goes
 * straight to the descriptor or the copy, while writing only gathers bytes that close() commits.
 * Waits on a pipe are cut into slices so that the backend is served between them. Failures inside
 * RecordFile give up what it holds before the runtime error is raised.
 */
#include "platform/machine/files.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "platform/backend.hpp"
#include "platform/machine/link_target.hpp"
#include "platform/machine/opening_failure.hpp"
#include "platform/machine/program_end.hpp"
#include "platform/machine/replacement_names.hpp"

namespace keluma {

namespace fs = std::filesystem;

namespace {

// How long a wait on a named pipe goes before the window is served.
constexpr int WAIT_SLICE_MS = 10;

// A descriptor for reading `path`, or -errno. A directory is no file to
// read. The opening never blocks: a named pipe opens whether or not anyone
// writes it.
int open_for_reading(const fs::path& path) {
    // O_NONBLOCK stays set on the descriptor after the opening, so reading a pipe that is empty
    // but still has a writer gives EAGAIN; read() and eof() turn that into a wait.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) {
        return -errno;
    }
    struct stat status {};
    // Opening a directory with O_RDONLY succeeds, so it has to be recognised here. If fstat itself
    // fails, the descriptor is returned as it is.
    if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        return -EISDIR;
    }
    return descriptor;
}

}  // namespace

RecordFile::RecordFile(std::string_view name, int descriptor, Backend* backend)
    : name_(name), descriptor_(descriptor), failure_(READ_BEYOND_END), backend_(backend) {}

RecordFile::RecordFile(std::string_view name, FileSave save, Backend* backend)
    : name_(name), failure_(WRITE_FAILED), backend_(backend), save_(std::move(save)) {}

// No backend is set, as bytes in memory never make the caller wait.
RecordFile::RecordFile(std::string_view name, InMemory memory, int failure)
    : name_(name),
      descriptor_(-1),
      failure_(failure),
      memory_(std::make_unique<InMemory>(std::move(memory))) {}

// A moved-from optional still holds a value, so save_ is exchanged for nullopt, just as the
// descriptor is for -1. Otherwise the old object's destructor would close or give up what the new
// one now owns. The lookahead byte travels along, since it has already been taken from the
// descriptor.
RecordFile::RecordFile(RecordFile&& other) noexcept
    : name_(std::move(other.name_)),
      descriptor_(std::exchange(other.descriptor_, -1)),
      failure_(other.failure_),
      backend_(other.backend_),
      save_(std::exchange(other.save_, std::nullopt)),
      written_(std::move(other.written_)),
      memory_(std::move(other.memory_)),
      position_(other.position_),
      lookahead_(other.lookahead_) {}

RecordFile::~RecordFile() { discard(); }

// Can be called repeatedly: the descriptor becomes -1 and the save empty, so the destructor finds
// nothing left to do after fail() or close().
void RecordFile::discard() noexcept {
    if (descriptor_ >= 0) {
        ::close(std::exchange(descriptor_, -1));
    }
    save_.reset();
}

// The error arrives by value, so the close() inside discard() cannot overwrite the errno that is
// to be reported.
void RecordFile::fail(int error) {
    discard();
    if (error == 0) {
        runtime_error(failure_, name_,
                      failure_ == WRITE_FAILED ? "disk write error" : "read error");
    }
    runtime_error_from_errno(error, name_, failure_);
}

void RecordFile::read(std::span<std::uint8_t> records) {
    std::size_t got = 0;
    if (memory_) {
        const std::string& bytes = memory_->bytes;
        // With 10 bytes in memory, position 8 and 4 bytes asked for, 2 are copied; the position
        // becomes 10 and the error below says the file ends after 10 of 12 bytes.
        got = std::min(records.size(), bytes.size() - static_cast<std::size_t>(position_));
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(position_), got, records.begin());
    } else if (lookahead_ && !records.empty()) {
        records[got++] = *std::exchange(lookahead_, std::nullopt);
    }
    // One ::read may return fewer bytes than asked, above all from a pipe, so reading goes on
    // until the span is full or the end is reached.
    while (!memory_ && got < records.size()) {
        const ssize_t n = ::read(descriptor_, records.data() + got, records.size() - got);
        if (n < 0 && errno == EAGAIN) {
            wait_until_readable();
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            fail(errno);
        }
        // Zero means the end of the file, or for a pipe that its last writer has closed it; an
        // empty pipe with a writer gives EAGAIN instead.
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    // Computed before position_ moves, as the message needs the end the caller asked for.
    const std::uint64_t wanted = position_ + records.size();
    position_ += got;
    if (got < records.size()) {
        runtime_error(READ_BEYOND_END, name_,
                      "file ends after " + std::to_string(position_) + " of " +
                          std::to_string(wanted) + " bytes");
    }
}

// A descriptor does not tell that it is at its end until it is read, so one byte is fetched and
// kept for read(). position_ does not count that byte yet, and asking again fetches no second one.
bool RecordFile::eof() {
    if (memory_) {
        return position_ == memory_->bytes.size();
    }
    if (lookahead_) {
        return false;
    }
    std::uint8_t byte = 0;
    ssize_t n = 0;
    for (;;) {
        n = ::read(descriptor_, &byte, 1);
        if (n < 0 && errno == EAGAIN) {
            wait_until_readable();
        } else if (n >= 0 || errno != EINTR) {
            break;
        }
    }
    if (n < 0) {
        fail(errno);
    }
    if (n == 0) {
        return true;
    }
    lookahead_ = byte;
    return false;
}

void RecordFile::write(std::span<const std::uint8_t> records) {
    // A file opened from a descriptor has neither a memory copy nor a save, which is how it is
    // told from one that takes records.
    if (!memory_ && !save_) {
        fail(EBADF);  // open for reading only
    }
    std::string& bytes = memory_ ? memory_->bytes : written_;
    bytes.append(records.begin(), records.end());
    position_ += records.size();
}

void RecordFile::close() {
    if (memory_) {
        // Only a file made by create() has a store; one opened for reading from memory just drops
        // its copy.
        if (memory_->store != nullptr) {
            // The assignment replaces an earlier file of the same name, and its result refers to
            // the stored string, so the callback sees the bytes after they were moved.
            const std::string& kept = (*memory_->store)[name_] = std::move(memory_->bytes);
            // The pointer leads to the callback held by Files, which may itself be empty, hence
            // both tests.
            if (memory_->closed != nullptr && *memory_->closed) {
                (*memory_->closed)(name_, kept);
            }
        }
        memory_.reset();
        return;
    }
    if (save_) {
        const std::optional<SaveFailure> failure =
            save_->commit(written_, [this] { serve_while_blocked(); });
        save_.reset();
        if (failure) {
            fail(failure->error);
        }
    }
    // The descriptor is set to -1 before ::close runs, so a failed close is not tried again by
    // discard(). A file created anew has -1 here and skips this.
    if (descriptor_ >= 0 && ::close(std::exchange(descriptor_, -1)) != 0) {
        fail(errno);
    }
}

// Must run before any other reading, since it fills lookahead_ without looking whether a byte is
// there. The descriptor does not block: 0 means no writer, 1 a byte to keep, and EAGAIN a writer
// that has sent nothing yet, which is left for read() or eof() to wait on.
void RecordFile::expect_a_writer() {
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0 || !S_ISFIFO(status.st_mode)) {
        return;
    }
    std::uint8_t byte = 0;
    ssize_t n = 0;
    do {
        n = ::read(descriptor_, &byte, 1);
    } while (n < 0 && errno == EINTR);
    if (n == 0) {
        discard();
        runtime_error(ACCESS_DENIED, name_, "a named pipe that nobody writes");
    }
    if (n == 1) {
        lookahead_ = byte;
    }
}

void RecordFile::wait_until_readable() {
    pollfd ready{descriptor_, POLLIN, 0};
    // A timeout gives 0 and an interrupted wait -1; both serve the window and wait again. A writer
    // hanging up also ends the wait, and the next read then finds the end.
    while (::poll(&ready, 1, WAIT_SLICE_MS) <= 0) {
        serve_while_blocked();
    }
}

void RecordFile::serve_while_blocked() {
    // Files in memory have no backend.
    if (backend_ != nullptr) {
        backend_->serve_while_blocked();
    }
}

Files::Files(Backend& backend, fs::path root, std::ostream& errors)
    : backend_(backend), root_(std::move(root)), errors_(errors) {}

RecordFile Files::open(std::string_view name) {
    if (std::optional<RecordFile> kept = open_kept(name)) {
        return std::move(*kept);
    }
    const int descriptor = open_descriptor(name);
    if (descriptor < 0) {
        opening_failed(-descriptor, root_ / name, name, READ_BEYOND_END);
    }
    RecordFile file(name, descriptor, &backend_);
    file.expect_a_writer();
    return file;
}

std::optional<RecordFile> Files::try_open(std::string_view name) {
    if (std::optional<RecordFile> kept = open_kept(name)) {
        return kept;
    }
    const int descriptor = open_descriptor(name);
    // ENOENT stands for a missing file and for a missing folder on the way alike, so the parent is
    // checked; only the first gives nothing, the second is an error.
    if (descriptor == -ENOENT && folder_is_there((root_ / name).parent_path())) {
        return std::nullopt;
    }
    if (descriptor < 0) {
        opening_failed(-descriptor, root_ / name, name, READ_BEYOND_END);
    }
    RecordFile file(name, descriptor, &backend_);
    file.expect_a_writer();
    return file;
}

int Files::open_descriptor(std::string_view name) {
    backend_.show_screen_now();
    const fs::path path = root_ / name;
    remove_stale_replacements(link_target(path));
    const int descriptor = open_for_reading(path);
    // Only a missing file is looked for in the other folder. One that is there but cannot be
    // opened keeps its own error, so it is not silently replaced by the installed one.
    if (descriptor != -ENOENT || missing_from_.empty()) {
        return descriptor;
    }
    const int installed = open_for_reading(missing_from_ / name);
    // When both places lack the file the result is still -ENOENT, which try_open() relies on; any
    // other failure in the second folder is passed on.
    return installed == -ENOENT ? descriptor : installed;
}

std::optional<RecordFile> Files::open_kept(std::string_view name) {
    if (!kept_) {
        return std::nullopt;
    }
    const auto file = kept_->find(name);
    if (file == kept_->end()) {
        return std::nullopt;
    }
    // The reader gets its own copy of the bytes, so a later save under the same name does not
    // change what it is reading.
    return RecordFile(name, RecordFile::InMemory{file->second}, READ_BEYOND_END);
}

void Files::keep_in_memory(const std::string& name, std::string bytes) {
    if (!kept_) {
        throw std::logic_error("files are kept in memory only once that is asked for");
    }
    (*kept_)[name] = std::move(bytes);
}

RecordFile Files::create(std::string_view name) {
    backend_.show_screen_now();
    if (kept_) {
        // The file points into this object's map and callback, so Files must still exist when the
        // file is closed.
        return RecordFile(name, RecordFile::InMemory{{}, &*kept_, &kept_closed_}, WRITE_FAILED);
    }
    std::variant<FileSave, SaveFailure> save = FileSave::begin(root_ / name);
    if (const SaveFailure* failure = std::get_if<SaveFailure>(&save)) {
        opening_failed(failure->error, failure->file, name, WRITE_FAILED);
    }
    return RecordFile(name, std::move(std::get<FileSave>(save)), &backend_);
}

void Files::create_if_missing(std::string_view name) {
    backend_.show_screen_now();
    if (kept_) {
        if (kept_->try_emplace(std::string(name)).second && kept_closed_) {
            kept_closed_(std::string(name), std::string{});
        }
        return;
    }
    // O_EXCL refuses a symbolic link even when it points nowhere, so the path goes through
    // link_target first.
    const fs::path target = link_target(root_ / name);
    const int descriptor =
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    // Looking and creating are one step with O_EXCL, so another program cannot slip in between;
    // EEXIST then means there is nothing to do.
    if (descriptor < 0 && errno != EEXIST) {
        opening_failed(errno, target, name, WRITE_FAILED);
    }
    if (descriptor >= 0 && ::close(descriptor) != 0) {
        runtime_error_from_errno(errno, name, WRITE_FAILED);
    }
}

std::optional<FileLock> Files::lock(std::string_view name) {
    if (kept_) {
        return FileLock{};
    }
    backend_.show_screen_now();
    return lock_file(
        root_ / name, name, lock_patience_, [this] { backend_.serve_while_blocked(); }, errors_);
}

std::string Files::name_in_any_case(std::string_view name,
                                    std::span<const std::string_view> also_tried) const {
    // Without a listing the names can only be probed one by one, in the order given.
    const std::optional<std::vector<std::string>> listed = names();
    if (!listed) {
        if (exists(name)) {
            return std::string(name);
        }
        for (const std::string_view other : also_tried) {
            if (exists(other)) {
                return std::string(other);
            }
        }
        return std::string(name);
    }
    // Folds only A to Z, whatever the locale: 'G' is 71 - 65 + 97 = 103, 'g'. Other bytes have to
    // match exactly.
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    std::optional<std::string> first;
    for (const std::string& listed_name : *listed) {
        if (listed_name == name) {
            return listed_name;
        }
        // Directory order is not fixed, so the smallest match is kept to give the same answer each
        // time: asked for "game.dat", with "Game.dat" and "GAME.dat" there, it returns "GAME.dat".
        // An exact match ends the search at once.
        if (std::equal(listed_name.begin(), listed_name.end(), name.begin(), name.end(),
                       [&](char a, char b) { return lower(a) == lower(b); }) &&
            (!first || listed_name < *first)) {
            first = listed_name;
        }
    }
    return first.value_or(std::string(name));
}

std::optional<std::vector<std::string>> Files::names() const {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(root_, error), end; !error && entry != end;
         entry.increment(error)) {
        names.push_back(entry->path().filename().string());
    }
    // An error partway also ends the loop, so it is checked afterwards and a partial list is not
    // returned as if it were whole.
    if (error) {
        return std::nullopt;
    }
    if (kept_) {
        for (const auto& [name, bytes] : *kept_) {
            // A name both on disk and in memory is listed once.
            if (std::find(names.begin(), names.end(), name) == names.end()) {
                names.push_back(name);
            }
        }
    }
    return names;
}

bool Files::exists(std::string_view name) const {
    if (kept_ && kept_->contains(name)) {
        return true;
    }
    std::error_code error;
    // symlink_status does not follow links, so a link whose target is gone still counts as there.
    // The error code keeps a failed lookup from throwing.
    return fs::exists(fs::symlink_status(root_ / name, error));
}

}  // namespace keluma
