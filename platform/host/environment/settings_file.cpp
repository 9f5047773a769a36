/*
 * Loads the kept settings once, when a SettingsFile is made, and writes them back at each change.
 * The constructor fills kept_ through parse_settings; the two keep methods alter kept_ and have
 * write() save all of it as settings_text. A file that could not be read or understood clears
 * writable_, and from then on changes live in memory only. Problems are printed to errors_, a
 * reference whose stream must outlive the object.
 */
#include "platform/host/environment/settings_file.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <system_error>

#include "platform/host/environment/setting_values.hpp"
#include "platform/host/environment/settings_reading.hpp"

namespace keluma {

// The first bad line ends the parse, and the settings read before it are dropped with it.
std::variant<KeptSettings, std::string> parse_settings(std::string_view text) {
    KeptSettings settings;
    // Counts skipped lines as well, so the number matches what an editor shows.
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
        // Picks the member to fill, so that the value is checked in one place for both keys. A
        // repeated key overwrites: mute=1 and then mute=0 gives off.
        std::optional<bool>* setting = key == "fullscreen" ? &settings.fullscreen
                                       : key == "mute"     ? &settings.mute
                                                           : nullptr;
        if (setting == nullptr) {
            return at + "unknown setting '" + std::string(key) + "' (fullscreen, mute)";
        }
        *setting = on_or_off(value);
        if (!*setting) {
            return at + std::string(key) + "=" + std::string(value) + ": " +
                   std::string(NOT_ON_OR_OFF);
        }
    }
    return settings;
}

// A setting that was never made is left out, so it is still undecided when the text is read back.
// Full screen on and mute unset give the comment and "fullscreen=1".
std::string settings_text(const KeptSettings& settings) {
    std::string text = "# KELUMA's settings, kept by the game: 1 on, 0 off\n";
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
    std::error_code error;
    // A file that does not exist is no error: nothing is kept, and writable_ stays true so that
    // the first change creates it. If the check itself fails, the open below finds the reason.
    if (!std::filesystem::exists(file_, error) && !error) {
        return;
    }
    // Cleared so that the reason reported for a failed open is not left over from an earlier call.
    errno = 0;
    std::ifstream stream(file_, std::ios::binary);
    std::string text;
    // Opening a directory as a stream can succeed, so being open does not prove that there is a
    // file to read.
    if (stream.is_open() && !std::filesystem::is_directory(file_, error)) {
        text.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }
    if (!stream.is_open() || stream.bad() || std::filesystem::is_directory(file_, error)) {
        writable_ = false;
        const int reason = stream.is_open() ? EISDIR : errno != 0 ? errno : EACCES;
        report(std::string("cannot be read (") + std::strerror(reason) + "); ignored");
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

// kept_ changes even when nothing can be written, so kept() is right for the rest of the run.
void SettingsFile::keep_fullscreen(bool fullscreen) {
    kept_.fullscreen = fullscreen;
    write();
}

void SettingsFile::keep_mute(bool mute) {
    kept_.mute = mute;
    write();
}

// Written beside the old file and renamed over it, so a failure leaves the
// old one.
void SettingsFile::write() {
    // Keeps a file that the player may have mistyped from being replaced by the game's own text.
    if (file_.empty() || !writable_) {
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    if (error) {
        report("not saved (" + error.message() + ")");
        return;
    }
    // += adds to the file name without a separator: keluma.conf becomes keluma.conf.new in the
    // same folder, so the rename stays within one directory.
    std::filesystem::path written = file_;
    written += ".new";
    {
        std::ofstream stream(written, std::ios::binary | std::ios::trunc);
        stream << settings_text(kept_);
        // Buffered text may reach the disk only here, so the stream is tested after the close.
        stream.close();
        if (!stream) {
            // Saved first, as remove() may change errno.
            const int saved = errno;
            std::filesystem::remove(written, error);
            report(std::string("not saved (") + std::strerror(saved != 0 ? saved : EIO) + ")");
            return;
        }
    }
    std::filesystem::rename(written, file_, error);
    if (error) {
        // Taken before remove(), which reuses `error`.
        const std::string reason = error.message();
        std::filesystem::remove(written, error);
        report("not saved (" + reason + ")");
    }
}

void SettingsFile::report(std::string_view what) {
    errors_ << "keluma: " << file_.string() << ": " << what << std::endl;
}

}  // namespace keluma
