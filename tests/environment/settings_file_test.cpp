/*
 * Checks the kept settings on two levels. parse_settings and settings_text turn text into
 * KeptSettings and back, with a message in place of the settings when the text is broken.
 * SettingsFile reads its path when constructed and saves on each keep call, unless the file there
 * could not be used or there is no path. Its tests share a fixture with a temporary directory and
 * an error stream, and compare the kept values, the files on disk and the messages.
 */
#include "platform/host/environment/settings_file.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/machine/replacement_names.hpp"
#include "tests/support/test_machine.hpp"
#include "tests/support/test_support.hpp"

namespace keluma {
namespace {

namespace fs = std::filesystem;

TEST(SettingsText, ReadAsWritten) {
    const struct {
        const char* text;
        // Fullscreen first, then mute; nullopt means the text does not name the setting. The cases
        // cover a last line without newline, comments, blank lines, blanks around the parts, CRLF
        // endings and a repeated key, whose last value counts.
        KeptSettings settings;
    } cases[] = {
        {"", {}},
        {"fullscreen=1\n", {true, std::nullopt}},
        {"mute=1\nfullscreen=0", {false, true}},
        {"# mine\n\n  fullscreen = 0 \r\nmute=0\r\n", {false, false}},
        {"mute=1\nmute=0\n", {std::nullopt, false}},
    };
    for (const auto& good : cases) {
        const auto parsed = parse_settings(good.text);
        ASSERT_TRUE(std::holds_alternative<KeptSettings>(parsed)) << good.text;
        EXPECT_EQ(std::get<KeptSettings>(parsed), good.settings) << good.text;
    }
    // Writing and reading back must agree for none, both and only one setting given, so an unset
    // one must not come back as off.
    for (const KeptSettings settings :
         {KeptSettings{}, KeptSettings{true, false}, KeptSettings{std::nullopt, true}}) {
        const auto again = parse_settings(settings_text(settings));
        ASSERT_TRUE(std::holds_alternative<KeptSettings>(again));
        EXPECT_EQ(std::get<KeptSettings>(again), settings);
    }
}

TEST(SettingsText, ABrokenTextSaysWhereAndWhat) {
    const struct {
        const char* text;
        const char* what;
    } cases[] = {
        {"fullscreen\n", "line 1: no key=value"},
        {"# ok\nmute=1\nvolume=3\n", "line 3: unknown setting 'volume' (fullscreen, mute)"},
        {"fullscreen=yes\n", "line 1: fullscreen=yes: neither 1 (on) nor 0 (off)"},
        {"mute=\n", "line 1: mute=: neither 1 (on) nor 0 (off)"},
    };
    for (const auto& broken : cases) {
        const auto parsed = parse_settings(broken.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << broken.text;
        EXPECT_EQ(std::get<std::string>(parsed), broken.what);
    }
}

// Sorted because directory_iterator promises no order. Hidden entries are listed as well, so a
// forgotten temporary file shows up in the comparisons.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class SettingsFileTest : public ::testing::Test {
protected:
    // Neither the file nor its two parent folders exist at first; a test that needs them makes
    // them itself.
    fs::path file() const { return dir_.path() / "config" / "keluma" / "keluma.conf"; }
    test::TempDir dir_;
    std::ostringstream errors_;
};

TEST_F(SettingsFileTest, KeptForTheNextRun) {
    {
        // The block ends this object's life before the second one is built, so what that one knows
        // can only come from the disk. The missing file is no error: errors_ is still empty at the
        // end.
        SettingsFile settings(file(), errors_);
        EXPECT_EQ(settings.kept(), KeptSettings{});
        settings.keep_fullscreen(true);
        settings.keep_mute(true);
        settings.keep_mute(false);
    }
    EXPECT_EQ(test::read_file(file()), settings_text({true, false}));
    // Nothing but the settings file may remain, so a save must clear away any helper file it made.
    EXPECT_EQ(names_in(file().parent_path()), std::vector<std::string>{"keluma.conf"});
    const SettingsFile again(file(), errors_);
    EXPECT_EQ(again.kept(), (KeptSettings{true, false}));
    EXPECT_EQ(errors_.str(), "");
}

TEST_F(SettingsFileTest, ABrokenFileIsToldInOneLineIgnoredAndLeftAsItWas) {
    fs::create_directories(file().parent_path());
    test::write_file(file(), "mute=1\nfullscreen=ja\n");
    SettingsFile settings(file(), errors_);
    // The valid mute=1 on the first line is dropped as well: one bad line discards the whole file.
    EXPECT_EQ(settings.kept(), KeptSettings{});
    EXPECT_EQ(errors_.str(), "keluma: " + file().string() +
                                 ": line 2: fullscreen=ja: neither 1 (on) nor 0 (off); the file "
                                 "is ignored\n");
    // After a broken read a save must not write, or it would destroy the text the player still has
    // to correct.
    settings.keep_fullscreen(true);
    EXPECT_EQ(test::read_file(file()), "mute=1\nfullscreen=ja\n");
}

TEST_F(SettingsFileTest, AFileThatCannotBeReadOrWrittenIsToldAndTheGameGoesOn) {
    // Makes a directory at the file's own path, so the name exists but cannot be read as a file.
    fs::create_directories(file());
    {
        SettingsFile settings(file(), errors_);
        EXPECT_EQ(settings.kept(), KeptSettings{});
        settings.keep_mute(true);
    }
    // Compared after keep_mute, so the refused save must not add a second message.
    EXPECT_EQ(errors_.str(),
              "keluma: " + file().string() + ": cannot be read (Is a directory); ignored\n");

    // A configuration directory that may not be written, as a player meets it.
    const fs::perms readable = fs::perms::owner_read | fs::perms::owner_exec |
                               fs::perms::others_read | fs::perms::others_exec;
    // The owner keeps the write permission here because the locked directory still has to be made
    // inside; others only need to get through.
    fs::permissions(dir_.path(), readable | fs::perms::owner_write);
    const fs::path locked = dir_.path() / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, readable);
    EXPECT_TRUE(test::passes_as_ordinary_user([&] {
        std::ostringstream errors;
        SettingsFile settings(locked / "keluma" / "keluma.conf", errors);
        settings.keep_fullscreen(true);
        // The whole stream is compared: construction with no file there is silent, and the failed
        // save tells one line.
        EXPECT_EQ(errors.str(), "keluma: " + (locked / "keluma" / "keluma.conf").string() +
                                    ": not saved (Permission denied)\n");
    }));
    EXPECT_FALSE(fs::exists(locked / "keluma"));
}

TEST_F(SettingsFileTest, ALinkPlantedWhereTheNewFileGoesIsNeverFollowed) {
    fs::create_directories(file().parent_path());
    const fs::path victim = dir_.path() / "victim";
    test::write_file(victim, "mine\n");
    // Links stand at a plain .new name and at the name replacement_name gives, both aimed at a
    // file outside the folder. A save that opened either one for writing would overwrite that
    // file.
    for (const std::string& planted : {std::string("keluma.conf.new"), replacement_name(file())}) {
        fs::create_symlink(victim, file().parent_path() / planted);
    }
    SettingsFile settings(file(), errors_);
    settings.keep_mute(true);
    EXPECT_EQ(test::read_file(victim), "mine\n");
    // Had the save moved a planted link into place, the settings file would now be a link itself.
    EXPECT_FALSE(fs::is_symlink(file()));
    // Read while the SettingsFile is still alive, so the save must be done when keep_mute returns.
    EXPECT_EQ(test::read_file(file()), settings_text({std::nullopt, true}));
    // The one at this process's own name goes, as what a save left.
    EXPECT_EQ(names_in(file().parent_path()),
              (std::vector<std::string>{"keluma.conf", "keluma.conf.new"}));
    EXPECT_EQ(errors_.str(), "");
}

TEST_F(SettingsFileTest, ALinkStaysALinkAndTheModeStays) {
    const fs::path dotfiles = dir_.path() / "dotfiles";
    fs::create_directories(dotfiles);
    fs::create_directories(file().parent_path());
    test::write_file(dotfiles / "keluma.conf", "mute=1\n");
    fs::permissions(dotfiles / "keluma.conf", fs::perms(0600));
    // A relative target counts from the link's own folder: two steps up from config/keluma is the
    // temporary directory, which holds dotfiles.
    fs::create_symlink("../../dotfiles/keluma.conf", file());
    {
        SettingsFile settings(file(), errors_);
        EXPECT_EQ(settings.kept(), (KeptSettings{std::nullopt, true}));
        settings.keep_fullscreen(true);
    }
    // Renaming a new file onto the link's path would have replaced the link, so the save has to go
    // to the file it points at.
    EXPECT_EQ(fs::read_symlink(file()), "../../dotfiles/keluma.conf");
    EXPECT_EQ(test::read_file(dotfiles / "keluma.conf"), settings_text({true, true}));
    EXPECT_EQ(fs::status(dotfiles / "keluma.conf").permissions(), fs::perms(0600));
    // The target's folder is checked, not the link's: a helper file left beside the real file
    // would show here.
    EXPECT_EQ(names_in(dotfiles), std::vector<std::string>{"keluma.conf"});

    // A plain file of mode 600 stays one.
    fs::remove(file());
    test::write_file(file(), "");
    fs::permissions(file(), fs::perms(0600));
    // The temporary object is gone at the end of this statement. The empty file reads as no
    // settings, so the save goes ahead.
    SettingsFile(file(), errors_).keep_mute(false);
    EXPECT_EQ(fs::status(file()).permissions(), fs::perms(0600));
    EXPECT_EQ(test::read_file(file()), settings_text({std::nullopt, false}));
    EXPECT_EQ(errors_.str(), "");
}

TEST_F(SettingsFileTest, OnlyARegularFileOfAFewKiBIsReadAndNothingElseIsEchoed) {
    // Each case puts something unusable at the settings path and gives the message expected for
    // it. Control and high bytes must appear as \x and two hex digits, so that they do not reach a
    // terminal raw. The last text is built with its length, 11 for "fullscreen=" plus 4 bytes,
    // because the zero byte would otherwise cut it short.
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::string told;
    } cases[] = {
        {"a named pipe, which would block",
         [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         "cannot be read (a named pipe, no file); ignored"},
        {"a link to an endless device",
         [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         "cannot be read (a device, no file); ignored"},
        {"a huge sparse file",
         [](const fs::path& f) {
             test::write_file(f, "");
             // Grows the file without writing data, so it takes hardly any room where sparse files
             // are supported. The wide type is needed because 3 << 30 is 3221225472, too large for
             // a 32-bit int.
             fs::resize_file(f, std::uintmax_t{3} << 30);
         },
         "cannot be read (larger than 64 KiB); ignored"},
        {"control characters in a key",
         [](const fs::path& f) { test::write_file(f, "mute=1\n\x1b]0;owned\x07=1\n"); },
         "line 2: unknown setting '\\x1B]0;owned\\x07' (fullscreen, mute); the file is ignored"},
        {"bytes of another code in a value",
         [](const fs::path& f) { test::write_file(f, std::string("fullscreen=\x9b\xff\0\n", 15)); },
         "line 1: fullscreen=\\x9B\\xFF\\x00: neither 1 (on) nor 0 (off); the file is "
         "ignored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the link from the earlier case but not the device behind it, since remove_all
        // does not follow links.
        fs::remove_all(file().parent_path());
        fs::create_directories(file().parent_path());
        c.make(file());
        // symlink_status looks at the link itself; status would report the device and miss a link
        // replaced by a file.
        const fs::file_status before = fs::symlink_status(file());
        std::ostringstream errors;
        SettingsFile settings(file(), errors);
        EXPECT_EQ(settings.kept(), KeptSettings{});
        EXPECT_EQ(errors.str(), "keluma: " + file().string() + ": " + c.told + "\n");
        settings.keep_fullscreen(true);
        EXPECT_EQ(fs::symlink_status(file()).type(), before.type()) << "not written over";
        EXPECT_EQ(names_in(file().parent_path()), std::vector<std::string>{"keluma.conf"});
    }
}

TEST_F(SettingsFileTest, NoHomeKeepsNothing) {
    // An empty path stands for having no place to save. The change still counts for this run, and
    // nothing is told.
    SettingsFile settings({}, errors_);
    settings.keep_fullscreen(true);
    EXPECT_EQ(settings.kept(), (KeptSettings{true, std::nullopt}));
    EXPECT_EQ(errors_.str(), "");
}

}  // namespace
}  // namespace keluma
