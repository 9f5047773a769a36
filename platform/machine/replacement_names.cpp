/*
 * Names the temporary files that saves write beside their target, and clears away those left
 * behind. The name itself records user, host and process, so replacement_name and maker_of must
 * agree on its layout: a change to one needs the same change in the other. Cleanup reads the maker
 * back from each name in the folder and deletes on that evidence and the file's age.
 */
#include "platform/machine/replacement_names.hpp"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <ctime>
#include <optional>
#include <string_view>
#include <system_error>

namespace keluma {

namespace fs = std::filesystem;

namespace {

// A save lasts a moment; a replacement this old is left by one that died,
// wherever it ran.
constexpr std::time_t STALE_AFTER_SECONDS = 24 * 60 * 60;

constexpr std::string_view SUFFIX = ".tmp";

// This machine's name as it goes into a file name: letters, digits, '-'
// and '.', at most 64 of them.
std::string host_name() {
    char name[256] = {};
    // The last byte stays zero, so the name is terminated even if it was cut short.
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
        return "_";
    }
    std::string host;
    for (const char* c = name; *c != '\0' && host.size() < 64; ++c) {
        const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                           (*c >= '0' && *c <= '9') || *c == '-' || *c == '.';
        host += plain ? *c : '_';
    }
    return host;
}

template <typename Number>
std::optional<Number> number_in(std::string_view digits) {
    Number number{};
    // from_chars stops at the first character that is no digit, so the end is compared too: "12x"
    // is refused, not read as 12.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc{} || end != digits.data() + digits.size() || digits.empty()) {
        return std::nullopt;
    }
    return number;
}

// Who made a replacement, as its name tells.
struct Maker {
    uid_t user;
    std::string host;
    pid_t process;
};

std::optional<Maker> maker_of(std::string_view name, const fs::path& file) {
    const std::string prefix = "." + file.filename().string() + ".";
    if (name.size() <= prefix.size() + SUFFIX.size() || !name.starts_with(prefix) ||
        !name.ends_with(SUFFIX)) {
        return std::nullopt;
    }
    const std::string_view middle =
        name.substr(prefix.size(), name.size() - prefix.size() - SUFFIX.size());
    // The host may contain dots, so the user ends at the first dot and the process starts after
    // the last. For file "a.dat", ".a.dat.1000.my.host.77.tmp" leaves "1000.my.host.77": user
    // 1000, host "my.host", process 77.
    const std::size_t first = middle.find('.');
    const std::size_t last = middle.rfind('.');
    if (first == std::string_view::npos || first == last) {
        return std::nullopt;
    }
    const std::optional<uid_t> user = number_in<uid_t>(middle.substr(0, first));
    const std::optional<pid_t> process = number_in<pid_t>(middle.substr(last + 1));
    // Zero and negative numbers would make kill ask about process groups instead of one process.
    if (!user || !process || *process <= 0) {
        return std::nullopt;
    }
    return Maker{*user, std::string(middle.substr(first + 1, last - first - 1)), *process};
}

// Signal 0 only tests for existence. A failure other than ESRCH, such as EPERM, means the process
// may be alive, so it counts as running.
bool has_ended(pid_t process) { return ::kill(process, 0) != 0 && errno == ESRCH; }

}  // namespace

std::string replacement_name(const fs::path& file) {
    return "." + file.filename().string() + "." + std::to_string(::geteuid()) + "." + host_name() +
           "." + std::to_string(::getpid()) + std::string(SUFFIX);
}

void remove_stale_replacements(const fs::path& file) {
    const uid_t user = ::geteuid();
    const std::string host = host_name();
    const std::time_t stale_before = std::time(nullptr) - STALE_AFTER_SECONDS;
    std::error_code error;
    const fs::path folder = file.parent_path();
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const std::optional<Maker> maker = maker_of(name, file);
        struct stat status {};
        const fs::path path = folder / name;
        if (!maker || maker->user != user || ::lstat(path.c_str(), &status) != 0) {
            continue;
        }
        // A process number means something only on its own host. This process's own files count as
        // left over, so the call must not come while a replacement it wrote is still needed.
        const bool from_here =
            maker->host == host && (maker->process == ::getpid() || has_ended(maker->process));
        if (from_here || status.st_mtime < stale_before) {
            ::unlink(path.c_str());
        }
    }
}

}  // namespace keluma
