#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace keluma {

// What the player's keys of the window set and the next run starts with.
struct KeptSettings {
    std::optional<bool> fullscreen;
    std::optional<bool> mute;

    bool operator==(const KeptSettings&) const = default;
};

// The settings in the text of a settings file: lines "fullscreen=1",
// "mute=0" (1 on, 0 off), blank lines and comments starting with '#'. A
// broken text gives what is wrong, with its line number.
std::variant<KeptSettings, std::string> parse_settings(std::string_view text);
// The text of a settings file that holds `settings`.
std::string settings_text(const KeptSettings& settings);

// The settings file, keluma.conf in $XDG_CONFIG_HOME/keluma (by default
// ~/.config/keluma). Only a regular file (or a link to one) of a few KiB is
// read, opened without blocking; any other, and a broken or unreadable one,
// is reported in one line (with its bytes shown visibly) and ignored, and
// then not written over. The file is saved as the highscore list is
// (FileSave): a link stays a link to its target, the mode stays, a failure
// leaves the old file and is reported in one line. Nothing ends the game.
class SettingsFile {
public:
    // Reads `file` (none: an empty path, when there is no home directory).
    SettingsFile(std::filesystem::path file, std::ostream& errors);

    const KeptSettings& kept() const { return kept_; }
    void keep_fullscreen(bool fullscreen);
    void keep_mute(bool mute);

private:
    void write();
    void report(std::string_view what);

    std::filesystem::path file_;
    std::ostream& errors_;
    KeptSettings kept_;
    bool writable_ = true;
};

}  // namespace keluma
