/*
 * Loads the on/off settings at construction and writes them back whenever one is changed. The
 * constructor reads the file through a size-limited reader and hands its text to parse_settings;
 * the result lands in kept_. Changes go into kept_ first and then through write, which turns them
 * into text with settings_text and saves that with FileSave. A file that was unreadable or broken
 * clears writable_, which keeps later changes in memory for this object's lifetime. Problems are
 * reported on the stream given to the constructor, which has to outlive the object.
 */
#include "platform/host/environment/settings_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <system_error>
#include <utility>

#include "platform/host/environment/setting_values.hpp"
#include "platform/host/environment/settings_reading.hpp"
#include "platform/host/visible_text.hpp"
#include "platform/machine/file_save.hpp"

namespace keluma {

namespace {

// A settings file holds a few lines; a larger one is none.
constexpr std::size_t MAX_SETTINGS_SIZE = 64 * 1024;

// Reads the open settings file into `text`: only a regular file of at
// most MAX_SETTINGS_SIZE bytes. Why it is not read, or nothing when it is.
std::optional<std::string> read_settings_text(int descriptor, std::string& text) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        return std::strerror(errno);
    }
    if (S_ISDIR(status.st_mode)) {
        return std::strerror(EISDIR);
    }
    // Refused by type, since a pipe opened without blocking and without a writer reads as ended at
    // once and would pass for an empty settings file.
    if (S_ISFIFO(status.st_mode)) {
        return "a named pipe, no file";
    }
    if (!S_ISREG(status.st_mode)) {
        return "a device, no file";
    }
    const std::string too_large =
        "larger than " + std::to_string(MAX_SETTINGS_SIZE / 1024) + " KiB";
    if (static_cast<std::uintmax_t>(status.st_size) > MAX_SETTINGS_SIZE) {
        return too_large;
    }
    // One byte more than allowed, to find a file that grew meanwhile.
    std::string read(MAX_SETTINGS_SIZE + 1, '\0');
    std::size_t got = 0;
    // One read may give fewer bytes than asked for, or be cut short by a signal, so this goes on
    // until the end of the file or a full buffer.
    while (got < read.size()) {
        const ssize_t n = ::read(descriptor, read.data() + got, read.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::strerror(errno);
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    // The buffer is one byte over the limit: 65536 bytes pass, and 65537 mean too large whatever
    // fstat said.
    if (got > MAX_SETTINGS_SIZE) {
        return too_large;
    }
    read.resize(got);
    text = std::move(read);
    return std::nullopt;
}

// The same for the file at `path`, opened without blocking; `text` stays
// empty where there is no file.
std::optional<std::string> read_settings_text(const std::filesystem::path& path,
                                              std::string& text) {
    // Without O_NONBLOCK, opening a named pipe that has no writer would hang here, before fstat
    // can refuse it.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        // A missing file is no error: the settings stay unset, the file counts as writable, and
        // the first change creates it.
        return errno == ENOENT ? std::nullopt : std::optional<std::string>(std::strerror(errno));
    }
    std::optional<std::string> unread = read_settings_text(descriptor, text);
    ::close(descriptor);
    return unread;
}

}  // namespace

std::variant<KeptSettings, std::string> parse_settings(std::string_view text) {
    KeptSettings settings;
    // Blank and comment lines count too, so the number matches what an editor shows. The first
    // broken line ends the parse and drops the settings before it; of a repeated key the last
    // value holds.
    for (int number = 1; !text.empty(); ++number) {
        const std::size_t newline = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, newline));
        text = newline == std::string_view::npos ? "" : text.substr(newline + 1);
        if (line.empty() || line.starts_with('#')) {
            continue;
        }
        const std::string at = "line " + std::to_string(number) + ": ";
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            return at + "no key=value";
        }
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        std::optional<bool>* setting = key == "fullscreen" ? &settings.fullscreen
                                       : key == "mute"     ? &settings.mute
                                                           : nullptr;
        if (setting == nullptr) {
            return at + "unknown setting '" + visible(key) + "' (fullscreen, mute)";
        }
        *setting = on_or_off(value);
        if (!*setting) {
            return at + std::string(key) + "=" + visible(value) + ": " + std::string(NOT_ON_OR_OFF);
        }
    }
    return settings;
}

std::string settings_text(const KeptSettings& settings) {
    std::string text = "# KELUMA's settings, kept by the game: 1 on, 0 off\n";
    // A setting without a value gets no line, so reading the text back leaves it unset instead of
    // off.
    if (settings.fullscreen) {
        text += std::string("fullscreen=") + (*settings.fullscreen ? "1" : "0") + "\n";
    }
    if (settings.mute) {
        text += std::string("mute=") + (*settings.mute ? "1" : "0") + "\n";
    }
    return text;
}

SettingsFile::SettingsFile(std::filesystem::path file, std::ostream& errors)
    : file_(std::move(file)), errors_(errors) {
    if (file_.empty()) {
        return;
    }
    std::string text;
    if (const std::optional<std::string> unread = read_settings_text(file_, text)) {
        writable_ = false;
        report("cannot be read (" + *unread + "); ignored");
        return;
    }
    auto parsed = parse_settings(text);
    if (const std::string* broken = std::get_if<std::string>(&parsed)) {
        writable_ = false;
        report(*broken + "; the file is ignored");
        return;
    }
    kept_ = std::get<KeptSettings>(parsed);
}

// The change is kept in memory even where write saves nothing; a save covers both settings, not
// just the changed one.
void SettingsFile::keep_fullscreen(bool fullscreen) {
    kept_.fullscreen = fullscreen;
    write();
}

void SettingsFile::keep_mute(bool mute) {
    kept_.mute = mute;
    write();
}

// Saved as the highscore list is (FileSave): a link stays a link, the
// file keeps its mode, and a failure leaves the old one.
void SettingsFile::write() {
    if (file_.empty() || !writable_) {
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    if (error) {
        report("not saved (" + error.message() + ")");
        return;
    }
    std::variant<FileSave, SaveFailure> save = FileSave::begin(file_);
    std::optional<SaveFailure> failure;
    if (SaveFailure* begun = std::get_if<SaveFailure>(&save)) {
        failure = *begun;
    } else if (std::get<FileSave>(save).as_it_stands()) {
        report("not saved (no regular file)");
        return;
    } else {
        failure = std::get<FileSave>(save).commit(settings_text(kept_), [] {});
    }
    if (failure) {
        // strerror(0) would describe a success, so a failure without an error number is shown as
        // EIO.
        report(std::string("not saved (") +
               std::strerror(failure->error != 0 ? failure->error : EIO) + ")");
    }
}

void SettingsFile::report(std::string_view what) {
    errors_ << "keluma: " << file_.string() << ": " << what << std::endl;
}

}  // namespace keluma
