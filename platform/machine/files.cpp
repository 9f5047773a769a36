/*
 * Reads and writes files by name, on the disk under a root directory or in a map in memory. Files
 * finds or creates them and hands out a RecordFile, which owns a descriptor or a copy of the
 * bytes. Output for a regular file goes to a temporary neighbour that close renames over the
 * target, or is collected and written over the old file by close; without close it is dropped.
 * Pipes and devices are written directly, and waits on them serve the backend in short slices.
 */
#include "platform/machine/files.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <system_error>
#include <utility>

#include "platform/backend.hpp"
#include "platform/machine/program_end.hpp"

namespace keluma {

namespace fs = std::filesystem;

namespace {

// Links followed to reach a file, as many as the system itself follows.
constexpr int MAX_LINKS = 40;

// How long a wait on a named pipe goes before the window is served.
constexpr int WAIT_SLICE_MS = 10;

// A descriptor for reading `path`, or -errno. A directory is no file to
// read. The opening never blocks: a named pipe opens whether or not anyone
// writes it.
int open_for_reading(const fs::path& path) {
    // O_NOCTTY keeps a terminal device opened here from becoming the controlling terminal of the
    // process.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) {
        return -errno;
    }
    struct stat status {};
    // Opening a directory for reading succeeds, so it must be recognised afterwards.
    if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        return -EISDIR;
    }
    return descriptor;
}

// Stops for a file at `path` that could not be opened: a missing folder on
// the way is error 3, a socket or a named pipe that nobody reads error 5,
// any other failure as its errno says.
[[noreturn]] void opening_failed(int error, const fs::path& path, std::string_view name,
                                 int fallback) {
    // Passing an error_code keeps these checks from throwing; a folder that cannot be examined
    // counts as missing.
    std::error_code unknown;
    if (error == ENOENT && !fs::is_directory(path.parent_path(), unknown)) {
        runtime_error(PATH_NOT_FOUND, name, "no folder " + path.parent_path().string());
    }
    // The system gives ENXIO for a socket, and for a pipe without a reader that is opened for
    // writing without blocking. Other causes fall through to the errno report.
    if (error == ENXIO) {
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

// The file that `path` names once links are followed.
fs::path link_target(fs::path path) {
    // The bound ends a circle of links. A path that is no link, or does not exist yet, ends the
    // walk too, so the result need not exist.
    for (int link = 0; link < MAX_LINKS; ++link) {
        std::error_code not_a_link;
        const fs::path target = fs::read_symlink(path, not_a_link);
        if (not_a_link) {
            break;
        }
        // A relative target counts from the folder of the link: /a/b pointing to ../c gives
        // /a/../c.
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

// A replacement in the making for `file`, by the process `process`:
// ".NAME.PROCESS.tmp" beside it.
std::string replacement_name(const fs::path& file, pid_t process) {
    // For scores.dat and process 123 this is ".scores.dat.123.tmp". replacing_process takes the
    // same form apart, so the two must change together.
    return "." + file.filename().string() + "." + std::to_string(process) + ".tmp";
}

// The process that began the replacement of `file` named `name`, if it is one.
std::optional<pid_t> replacing_process(std::string_view name, const fs::path& file) {
    const std::string prefix = "." + file.filename().string() + ".";
    constexpr std::string_view SUFFIX = ".tmp";
    // With `<=`, at least one character must remain between prefix and suffix.
    if (name.size() <= prefix.size() + SUFFIX.size() || !name.starts_with(prefix) ||
        !name.ends_with(SUFFIX)) {
        return std::nullopt;
    }
    const std::string_view digits =
        name.substr(prefix.size(), name.size() - prefix.size() - SUFFIX.size());
    pid_t process = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), process);
    // The number must fill the whole gap, so "12x" is refused. Zero and negative numbers must not
    // get through, because kill would take them for process groups.
    if (error != std::errc{} || end != digits.data() + digits.size() || process <= 0) {
        return std::nullopt;
    }
    return process;
}

// Removes the replacements of `file` that a save left when it was killed:
// those of processes that have ended, and one of this process's own number
// (a save runs to its end or removes its file). Where the directory cannot
// be listed, they stay.
void remove_stale_replacements(const fs::path& file) {
    std::error_code error;
    const fs::path directory = file.parent_path();
    for (fs::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const std::optional<pid_t> process = replacing_process(name, file);
        // Signal 0 sends nothing and only asks whether the process exists. ESRCH alone proves that
        // it is gone; a refusal for lack of permission means that it still runs, and its file
        // stays.
        if (process && (*process == ::getpid() || (::kill(*process, 0) != 0 && errno == ESRCH))) {
            ::unlink((directory / name).c_str());
        }
    }
}

// A fresh file beside the old one for its replacement, or -errno.
int create_replacement(const fs::path& written) {
    // O_EXCL makes the call fail if the name is taken, even by a link, so no existing file is
    // opened and overwritten here.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY;
    int descriptor = ::open(written.c_str(), flags, 0666);
    if (descriptor < 0 && errno == EEXIST) {
        // Left by an earlier process of this number: ours to remove.
        ::unlink(written.c_str());
        descriptor = ::open(written.c_str(), flags, 0666);
    }
    return descriptor < 0 ? -errno : descriptor;
}

// A replacement beside the old file whose status is `old`, with its owner,
// group and mode, or -1 where it cannot be made so.
int replacement_like(const fs::path& written, const struct stat& old) {
    const int descriptor = create_replacement(written);
    if (descriptor < 0) {
        return -1;
    }
    struct stat made {};
    // Owner and group are changed only where they differ, since an ordinary user may not give
    // files away. If that or the mode fails, the caller gets -1 and writes over the old file
    // instead.
    const bool owned_alike =
        ::fstat(descriptor, &made) == 0 && made.st_uid == old.st_uid && made.st_gid == old.st_gid;
    // The owner first: a change of owner may clear the mode's set-id bits.
    if ((owned_alike || ::fchown(descriptor, old.st_uid, old.st_gid) == 0) &&
        ::fchmod(descriptor, old.st_mode & 07777) == 0) {
        return descriptor;
    }
    ::close(descriptor);
    ::unlink(written.c_str());
    return -1;
}

}  // namespace

// Takes ownership of the descriptor. `failure` is the error number that fail reports when the
// system gave no errno.
RecordFile::RecordFile(std::string_view name, int descriptor, int failure, Backend* backend,
                       std::optional<Replacement> replacement)
    : name_(name),
      descriptor_(descriptor),
      failure_(failure),
      backend_(backend),
      replacement_(std::move(replacement)) {}

RecordFile::RecordFile(std::string_view name, InMemory memory, int failure)
    : name_(name),
      descriptor_(-1),
      failure_(failure),
      memory_(std::make_unique<InMemory>(std::move(memory))) {}

// The exchanges leave the source without descriptor and replacement, so its destructor neither
// closes the file nor deletes the temporary one. A plain move of the optional would leave it
// engaged.
RecordFile::RecordFile(RecordFile&& other) noexcept
    : name_(std::move(other.name_)),
      descriptor_(std::exchange(other.descriptor_, -1)),
      failure_(other.failure_),
      backend_(other.backend_),
      replacement_(std::exchange(other.replacement_, std::nullopt)),
      rewrite_(std::exchange(other.rewrite_, std::nullopt)),
      memory_(std::move(other.memory_)),
      position_(other.position_),
      lookahead_(other.lookahead_) {}

RecordFile::~RecordFile() { discard(); }

// Gives up output that close has not completed: the temporary file goes and the target stays as it
// was. Close errors are ignored here, and a second call finds nothing to do.
void RecordFile::discard() noexcept {
    if (descriptor_ >= 0) {
        ::close(std::exchange(descriptor_, -1));
    }
    if (replacement_) {
        ::unlink(replacement_->written.c_str());
        replacement_.reset();
    }
}

// Cleans up before reporting, because the report does not return. The error arrives by value, so
// system calls made while discarding cannot overwrite it.
void RecordFile::fail(int error) {
    discard();
    if (error == 0) {
        runtime_error(failure_, name_,
                      failure_ == WRITE_FAILED ? "disk write error" : "read error");
    }
    runtime_error_from_errno(error, name_, failure_);
}

// Fills all of `records` or stops with READ_BEYOND_END. The system may deliver less than asked, so
// the descriptor is read until the buffer is full or the data ends.
void RecordFile::read(std::span<std::uint8_t> records) {
    std::size_t got = 0;
    if (memory_) {
        const std::string& bytes = memory_->bytes;
        // position_ does not pass the size, so the subtraction cannot wrap. A shortage is reported
        // by the check at the end, as for a descriptor.
        got = std::min(records.size(), bytes.size() - static_cast<std::size_t>(position_));
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(position_), got, records.begin());
    } else if (lookahead_ && !records.empty()) {
        // The byte that eof or expect_a_writer took out of the stream comes first. They did not
        // count it in position_; that happens here through `got`.
        records[got++] = *std::exchange(lookahead_, std::nullopt);
    }
    while (!memory_ && got < records.size()) {
        const ssize_t n = ::read(descriptor_, records.data() + got, records.size() - got);
        if (n < 0 && errno == EAGAIN) {
            wait_until_ready(POLLIN);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            fail(errno);
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    // Asking for 10 bytes at position 90 of a 96-byte file reports an end after 96 of 100 bytes.
    const std::uint64_t wanted = position_ + records.size();
    position_ += got;
    if (got < records.size()) {
        runtime_error(READ_BEYOND_END, name_,
                      "file ends after " + std::to_string(position_) + " of " +
                          std::to_string(wanted) + " bytes");
    }
}

// Tries to read one byte, which also works on a pipe, where no size or seek could tell. The byte
// is kept for the next read. On a pipe this waits until data comes or the last writer closes.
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
            wait_until_ready(POLLIN);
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
    // Nothing reaches the disk in these two cases until close runs.
    if (memory_ || rewrite_) {
        std::string& bytes = memory_ ? memory_->bytes : *rewrite_;
        bytes.append(records.begin(), records.end());
        position_ += records.size();
        return;
    }
    std::size_t written = 0;
    while (written < records.size()) {
        const ssize_t n = ::write(descriptor_, records.data() + written, records.size() - written);
        if (n < 0 && errno == EAGAIN) {
            wait_until_ready(POLLOUT);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write of 0 bytes sets no errno; passing 0 makes fail report the file's own failure
        // number instead of looping for ever.
        if (n <= 0) {
            fail(n < 0 ? errno : 0);
        }
        written += static_cast<std::size_t>(n);
    }
    position_ += written;
}

// Completes the output. The order matters: collected bytes are written first, then synced, then
// the descriptor is closed, and only then does the rename make the new file visible. A second call
// does nothing.
void RecordFile::close() {
    if (memory_) {
        // Only create sets a store; a file opened for reading just drops its copy.
        if (memory_->store != nullptr) {
            (*memory_->store)[name_] = std::move(memory_->bytes);
        }
        memory_.reset();
        return;
    }
    if (descriptor_ < 0) {
        return;
    }
    if (rewrite_) {
        rewrite_in_place();
    }
    // The new records are on the disk before they replace the old ones.
    if (replacement_ && ::fsync(descriptor_) != 0) {
        fail(errno);
    }
    // The member is cleared before the result is known, so a failing close is not repeated by
    // discard.
    if (::close(std::exchange(descriptor_, -1)) != 0) {
        fail(errno);
    }
    if (replacement_) {
        // The temporary file lies in the target's folder, so the rename stays within one file
        // system and swaps the files in one step. replacement_ is still set, so on failure fail
        // deletes the temporary file.
        if (::rename(replacement_->written.c_str(), replacement_->target.c_str()) != 0) {
            fail(errno);
        }
        // From here discard must not unlink anything.
        replacement_.reset();
    }
}

// Without blocking, a pipe that has no writer reads as ended, which would pass for an empty file.
// With a writer but no data yet, the read fails with EAGAIN, and the file is accepted.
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
    // The test has taken a real byte of the data, so it must be handed to the next read.
    if (n == 1) {
        lookahead_ = byte;
    }
}

// Returns on any event, including a hang-up or an error; the caller's next read or write then
// learns which. A timeout or an interrupted poll serves the backend and waits again.
void RecordFile::wait_until_ready(short events) {
    pollfd ready{descriptor_, events, 0};
    while (::poll(&ready, 1, WAIT_SLICE_MS) <= 0) {
        if (backend_ != nullptr) {
            backend_->serve_while_blocked();
        }
    }
}

// Writes the collected bytes over the old ones, keeping the file itself and so its owner, mode and
// other hard links. Unlike the rename, this can leave a mixture: if it fails after 60 of 100
// bytes, those 60 are already new.
void RecordFile::rewrite_in_place() {
    const std::string bytes = *std::exchange(rewrite_, std::nullopt);
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0) {
        fail(errno);
    }
    const auto old_size = static_cast<std::size_t>(status.st_size);
    std::size_t written = 0;
    while (written < bytes.size()) {
        // The explicit offset starts at 0 and moves on by what was written, so a partial write
        // resumes at the right place.
        const ssize_t n = ::pwrite(descriptor_, bytes.data() + written, bytes.size() - written,
                                   static_cast<off_t>(written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            const int error = n < 0 ? errno : 0;
            // A file that has grown is cut back: it keeps as many whole
            // records as it had, the new ones over the old.
            if (written > old_size) {
                static_cast<void>(::ftruncate(descriptor_, static_cast<off_t>(old_size)));
            }
            fail(error);
        }
        written += static_cast<std::size_t>(n);
    }
    // Shortened only now: until here the old records beyond the new ones stay.
    if (old_size > bytes.size() &&
        ::ftruncate(descriptor_, static_cast<off_t>(bytes.size())) != 0) {
        fail(errno);
    }
    if (::fsync(descriptor_) != 0) {
        fail(errno);
    }
}

Files::Files(Backend& backend, fs::path root) : backend_(backend), root_(std::move(root)) {}

// A file held in memory hides one of the same name on the disk. Any failure to open stops here;
// try_open is the variant that can report a missing file to its caller.
RecordFile Files::open(std::string_view name) {
    if (std::optional<RecordFile> kept = open_kept(name)) {
        return std::move(*kept);
    }
    const int descriptor = open_descriptor(name);
    if (descriptor < 0) {
        opening_failed(-descriptor, root_ / name, name, FILE_NOT_FOUND);
    }
    RecordFile file(name, descriptor, READ_BEYOND_END, &backend_);
    file.expect_a_writer();
    return file;
}

std::optional<RecordFile> Files::try_open(std::string_view name) {
    if (std::optional<RecordFile> kept = open_kept(name)) {
        return kept;
    }
    const int descriptor = open_descriptor(name);
    std::error_code unknown;
    // Only a missing file in an existing folder is a normal answer. A missing folder stops the
    // program as in open.
    if (descriptor == -ENOENT && fs::is_directory((root_ / name).parent_path(), unknown)) {
        return std::nullopt;
    }
    if (descriptor < 0) {
        opening_failed(-descriptor, root_ / name, name, ACCESS_DENIED);
    }
    RecordFile file(name, descriptor, READ_BEYOND_END, &backend_);
    file.expect_a_writer();
    return file;
}

int Files::open_descriptor(std::string_view name) {
    backend_.show_screen_now();
    const fs::path path = root_ / name;
    // Leftovers lie beside the file that links lead to, so the links are followed first.
    remove_stale_replacements(link_target(path));
    return open_for_reading(path);
}

std::optional<RecordFile> Files::open_kept(std::string_view name) {
    if (!kept_) {
        return std::nullopt;
    }
    const auto file = kept_->find(name);
    if (file == kept_->end()) {
        return std::nullopt;
    }
    // The file gets its own copy of the bytes, so creating the same name again meanwhile does not
    // change what it reads.
    return RecordFile(name, RecordFile::InMemory{file->second}, READ_BEYOND_END);
}

RecordFile Files::create(std::string_view name) {
    backend_.show_screen_now();
    if (kept_) {
        // The file points into the map and stores its bytes there on close, so this Files must
        // outlive it.
        return RecordFile(name, RecordFile::InMemory{{}, &*kept_}, WRITE_FAILED);
    }
    // Renaming over a link would replace the link and leave the file behind it unchanged.
    const fs::path target = link_target(root_ / name);
    remove_stale_replacements(target);
    const fs::path written = target.parent_path() / replacement_name(target, ::getpid());

    // Opened without O_TRUNC, so the old content survives while this tests whether it may be
    // written. ENOENT simply means a new file.
    const int old = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (old < 0 && errno != ENOENT) {
        opening_failed(errno, target, name, ACCESS_DENIED);
    }
    if (old < 0) {
        const int descriptor = create_replacement(written);
        if (descriptor < 0) {
            opening_failed(-descriptor, written, name, ACCESS_DENIED);
        }
        return RecordFile(name, descriptor, WRITE_FAILED, &backend_,
                          RecordFile::Replacement{written, target});
    }
    // `file` owns the old descriptor from here on, so the returns below that hand out a
    // replacement close it too.
    RecordFile file(name, old, WRITE_FAILED, &backend_);
    struct stat status {};
    if (::fstat(old, &status) != 0) {
        file.fail(errno);
    }
    if (!S_ISREG(status.st_mode)) {
        return file;  // a device or a pipe, written as it stands
    }
    // With more than one hard link, a rename would give the new content to this name only and
    // leave the others with the old; such a file is rewritten in place.
    if (status.st_nlink == 1) {
        if (const int descriptor = replacement_like(written, status); descriptor >= 0) {
            return RecordFile(name, descriptor, WRITE_FAILED, &backend_,
                              RecordFile::Replacement{written, target});
        }
    }
    // An engaged, empty string switches write to collecting and close to rewriting.
    file.rewrite_.emplace();
    return file;
}

// An exact match wins, then one that differs only in case. If the folder cannot be listed, the
// given spellings are tried one by one. Without a match the name comes back unchanged, so that
// opening it reports the error.
std::string Files::name_in_any_case(std::string_view name,
                                    std::span<const std::string_view> also_tried) const {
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
    // Folds only A to Z; other bytes must match exactly.
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    std::optional<std::string> first;
    for (const std::string& listed_name : *listed) {
        if (listed_name == name) {
            return listed_name;
        }
        // Among several matches the smallest in byte order wins, whatever order the directory
        // lists them in: for GAME.DAT, "Game.dat" beats "game.dat".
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
    // A listing that broke off midway is dropped rather than returned incomplete.
    if (error) {
        return std::nullopt;
    }
    if (kept_) {
        for (const auto& [name, bytes] : *kept_) {
            // A name both on the disk and in memory is listed once.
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
    // Does not follow links, so a link counts as existing even when its target is missing.
    return fs::exists(fs::symlink_status(root_ / name, error));
}

}  // namespace keluma
