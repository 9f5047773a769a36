#include "platform/machine/files.hpp"

#include <fcntl.h>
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

// A descriptor for reading `path`, or -errno. A directory is no file to read.
int open_for_reading(const fs::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        return -errno;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        return -EISDIR;
    }
    return descriptor;
}

// The file that `path` names once links are followed.
fs::path link_target(fs::path path) {
    for (int link = 0; link < MAX_LINKS; ++link) {
        std::error_code not_a_link;
        const fs::path target = fs::read_symlink(path, not_a_link);
        if (not_a_link) {
            break;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

// A replacement in the making for `file`, by the process `process`:
// ".NAME.PROCESS.tmp" beside it.
std::string replacement_name(const fs::path& file, pid_t process) {
    return "." + file.filename().string() + "." + std::to_string(process) + ".tmp";
}

// The process that began the replacement of `file` named `name`, if it is one.
std::optional<pid_t> replacing_process(std::string_view name, const fs::path& file) {
    const std::string prefix = "." + file.filename().string() + ".";
    constexpr std::string_view SUFFIX = ".tmp";
    if (name.size() <= prefix.size() + SUFFIX.size() || !name.starts_with(prefix) ||
        !name.ends_with(SUFFIX)) {
        return std::nullopt;
    }
    const std::string_view digits =
        name.substr(prefix.size(), name.size() - prefix.size() - SUFFIX.size());
    pid_t process = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), process);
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
        if (process && (*process == ::getpid() || (::kill(*process, 0) != 0 && errno == ESRCH))) {
            ::unlink((directory / name).c_str());
        }
    }
}

// Whether an existing `target` may be written; stops as a rewrite would
// when it may not. Leaves its permissions in `mode`, if it exists.
void check_writable(const fs::path& target, std::string_view name, std::optional<mode_t>& mode) {
    const int descriptor = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) {
        if (errno != ENOENT) {
            runtime_error_from_errno(errno, name, ACCESS_DENIED);
        }
        return;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) == 0) {
        mode = status.st_mode & 07777;
    }
    ::close(descriptor);
}

// A fresh file beside `target` for its replacement, or -errno.
int create_replacement(const fs::path& written) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY;
    int descriptor = ::open(written.c_str(), flags, 0666);
    if (descriptor < 0 && errno == EEXIST) {
        // Left by an earlier process of this number: ours to remove.
        ::unlink(written.c_str());
        descriptor = ::open(written.c_str(), flags, 0666);
    }
    return descriptor < 0 ? -errno : descriptor;
}

}  // namespace

RecordFile::RecordFile(std::string_view name, int descriptor, int failure,
                       std::optional<Replacement> replacement)
    : name_(name),
      descriptor_(descriptor),
      failure_(failure),
      replacement_(std::move(replacement)) {}

RecordFile::RecordFile(std::string_view name, InMemory memory, int failure)
    : name_(name),
      descriptor_(-1),
      failure_(failure),
      memory_(std::make_unique<InMemory>(std::move(memory))) {}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : name_(std::move(other.name_)),
      descriptor_(std::exchange(other.descriptor_, -1)),
      failure_(other.failure_),
      replacement_(std::exchange(other.replacement_, std::nullopt)),
      memory_(std::move(other.memory_)),
      position_(other.position_),
      lookahead_(other.lookahead_) {}

RecordFile::~RecordFile() { discard(); }

void RecordFile::discard() noexcept {
    if (descriptor_ >= 0) {
        ::close(std::exchange(descriptor_, -1));
    }
    if (replacement_) {
        ::unlink(replacement_->written.c_str());
        replacement_.reset();
    }
}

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
        got = std::min(records.size(), bytes.size() - static_cast<std::size_t>(position_));
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(position_), got, records.begin());
    } else if (lookahead_ && !records.empty()) {
        records[got++] = *std::exchange(lookahead_, std::nullopt);
    }
    while (!memory_ && got < records.size()) {
        const ssize_t n = ::read(descriptor_, records.data() + got, records.size() - got);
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
    const std::uint64_t wanted = position_ + records.size();
    position_ += got;
    if (got < records.size()) {
        runtime_error(READ_BEYOND_END, name_,
                      "file ends after " + std::to_string(position_) + " of " +
                          std::to_string(wanted) + " bytes");
    }
}

bool RecordFile::eof() {
    if (memory_) {
        return position_ == memory_->bytes.size();
    }
    if (lookahead_) {
        return false;
    }
    std::uint8_t byte = 0;
    ssize_t n = 0;
    do {
        n = ::read(descriptor_, &byte, 1);
    } while (n < 0 && errno == EINTR);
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
    if (memory_) {
        memory_->bytes.append(records.begin(), records.end());
        position_ += records.size();
        return;
    }
    std::size_t written = 0;
    while (written < records.size()) {
        const ssize_t n = ::write(descriptor_, records.data() + written, records.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            fail(n < 0 ? errno : 0);
        }
        written += static_cast<std::size_t>(n);
    }
    position_ += written;
}

void RecordFile::close() {
    if (memory_) {
        if (memory_->store != nullptr) {
            (*memory_->store)[name_] = std::move(memory_->bytes);
        }
        memory_.reset();
        return;
    }
    if (descriptor_ < 0) {
        return;
    }
    // The new records are on the disk before they replace the old ones.
    if (replacement_ && ::fsync(descriptor_) != 0) {
        fail(errno);
    }
    if (::close(std::exchange(descriptor_, -1)) != 0) {
        fail(errno);
    }
    if (replacement_) {
        if (::rename(replacement_->written.c_str(), replacement_->target.c_str()) != 0) {
            fail(errno);
        }
        replacement_.reset();
    }
}

Files::Files(Backend& backend, fs::path root) : backend_(backend), root_(std::move(root)) {}

RecordFile Files::open(std::string_view name) {
    if (std::optional<RecordFile> kept = open_kept(name)) {
        return std::move(*kept);
    }
    const int descriptor = open_descriptor(name);
    if (descriptor < 0) {
        runtime_error_from_errno(-descriptor, name, FILE_NOT_FOUND);
    }
    return RecordFile(name, descriptor, READ_BEYOND_END);
}

std::optional<RecordFile> Files::try_open(std::string_view name) {
    if (std::optional<RecordFile> kept = open_kept(name)) {
        return kept;
    }
    const int descriptor = open_descriptor(name);
    if (descriptor < 0) {
        return std::nullopt;
    }
    return RecordFile(name, descriptor, READ_BEYOND_END);
}

int Files::open_descriptor(std::string_view name) {
    backend_.show_screen_now();
    const fs::path path = root_ / name;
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
    return RecordFile(name, RecordFile::InMemory{file->second}, READ_BEYOND_END);
}

RecordFile Files::create(std::string_view name) {
    backend_.show_screen_now();
    if (kept_) {
        return RecordFile(name, RecordFile::InMemory{{}, &*kept_}, WRITE_FAILED);
    }
    const fs::path target = link_target(root_ / name);
    remove_stale_replacements(target);
    std::optional<mode_t> mode;
    check_writable(target, name, mode);

    const fs::path written = target.parent_path() / replacement_name(target, ::getpid());
    if (const int descriptor = create_replacement(written); descriptor >= 0) {
        RecordFile file(name, descriptor, WRITE_FAILED, RecordFile::Replacement{written, target});
        // The new file keeps the permissions of the one it replaces.
        if (mode && ::fchmod(descriptor, *mode) != 0) {
            file.fail(errno);
        }
        return file;
    }
    // Nothing can be made beside the file (a directory we may not write):
    // the old file is rewritten as it stands.
    const int descriptor =
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor < 0) {
        runtime_error_from_errno(errno, name, ACCESS_DENIED);
    }
    return RecordFile(name, descriptor, WRITE_FAILED);
}

std::optional<std::vector<std::string>> Files::names() const {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(root_, error), end; !error && entry != end;
         entry.increment(error)) {
        names.push_back(entry->path().filename().string());
    }
    if (error) {
        return std::nullopt;
    }
    if (kept_) {
        for (const auto& [name, bytes] : *kept_) {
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
    return fs::exists(fs::symlink_status(root_ / name, error));
}

}  // namespace keluma
