/*
 * Checks the settings text on its own first, then a SettingsFile working on a real path in a
 * temporary directory. parse_settings returns either the KeptSettings or a message, and
 * settings_text is its inverse. A SettingsFile reads on construction and takes changes through its
 * keep_ methods; trouble with the file becomes one line on the stream it was given, and the object
 * stays usable. The tests therefore compare three things: the settings held, the file on disk and
 * the messages.
 */
#include "platform/host/environment/settings_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/test_machine.hpp"
#include "tests/support/test_support.hpp"

namespace keluma {
namespace {

namespace fs = std::filesystem;

TEST(SettingsText, ReadAsWritten) {
    // The expected pairs hold fullscreen first and mute second, with nullopt for a setting the
    // text does not mention. `mute=1\nfullscreen=0` therefore gives {false, true}: the order in
    // the text does not matter, nor does a missing final newline. When a key is repeated, the last
    // value counts.
    const struct {
        const char* text;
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
        // This has to be an ASSERT, because std::get below would throw if the variant held the
        // message instead.
        ASSERT_TRUE(std::holds_alternative<KeptSettings>(parsed)) << good.text;
        EXPECT_EQ(std::get<KeptSettings>(parsed), good.settings) << good.text;
    }
    // Written and read back, an unset setting must stay unset; writing it as 0 would turn nullopt
    // into false.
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

class SettingsFileTest : public ::testing::Test {
protected:
    // The two folders above the file do not exist in a fresh directory, so a test that needs them
    // beforehand has to create them.
    fs::path file() const { return dir_.path() / "config" / "keluma" / "keluma.conf"; }
    test::TempDir dir_;
    std::ostringstream errors_;
};

TEST_F(SettingsFileTest, KeptForTheNextRun) {
    {
        // There is no file yet, which must not be reported, and saving has to create the missing
        // folders. The block destroys the object before the file is read, so the checks do not
        // depend on when it saves.
        SettingsFile settings(file(), errors_);
        EXPECT_EQ(settings.kept(), KeptSettings{});
        settings.keep_fullscreen(true);
        settings.keep_mute(true);
        settings.keep_mute(false);
    }
    EXPECT_EQ(test::read_file(file()), settings_text({true, false}));
    // No file with the `.new` suffix may be left beside the saved one.
    EXPECT_FALSE(fs::exists(file().string() + ".new"));
    const SettingsFile again(file(), errors_);
    EXPECT_EQ(again.kept(), (KeptSettings{true, false}));
    EXPECT_EQ(errors_.str(), "");
}

TEST_F(SettingsFileTest, ABrokenFileIsToldInOneLineIgnoredAndLeftAsItWas) {
    fs::create_directories(file().parent_path());
    test::write_file(file(), "mute=1\nfullscreen=ja\n");
    SettingsFile settings(file(), errors_);
    EXPECT_EQ(settings.kept(), KeptSettings{});
    EXPECT_EQ(errors_.str(), "keluma: " + file().string() +
                                 ": line 2: fullscreen=ja: neither 1 (on) nor 0 (off); the file "
                                 "is ignored\n");
    // A change made after a failed read must not reach the disk, or the player's text would be
    // overwritten.
    settings.keep_fullscreen(true);
    EXPECT_EQ(test::read_file(file()), "mute=1\nfullscreen=ja\n");
}

TEST_F(SettingsFileTest, AFileThatCannotBeReadOrWrittenIsToldAndTheGameGoesOn) {
    // A directory standing at the file's own path makes reading fail whatever rights the user has.
    fs::create_directories(file());
    {
        SettingsFile settings(file(), errors_);
        EXPECT_EQ(settings.kept(), KeptSettings{});
        settings.keep_mute(true);
    }
    // The message about reading is the only one; keep_mute adds no second line about saving.
    EXPECT_EQ(errors_.str(),
              "keluma: " + file().string() + ": cannot be read (Is a directory); ignored\n");

    // A configuration directory that may not be written, as a player meets it.
    const fs::perms readable = fs::perms::owner_read | fs::perms::owner_exec |
                               fs::perms::others_read | fs::perms::others_exec;
    // In octal the temporary directory becomes 0705 and `locked` 0505. Others may pass through
    // both, so a different user can reach `locked`, but nobody is granted write permission there.
    // The outer directory keeps the owner's write bit so that `locked` can be created inside it.
    fs::permissions(dir_.path(), readable | fs::perms::owner_write);
    const fs::path locked = dir_.path() / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, readable);
    // Permission bits do not hold back the superuser, so under root the save would succeed and the
    // expected message would not appear.
    EXPECT_TRUE(test::passes_as_ordinary_user([&] {
        std::ostringstream errors;
        SettingsFile settings(locked / "keluma" / "keluma.conf", errors);
        settings.keep_fullscreen(true);
        EXPECT_EQ(errors.str(), "keluma: " + (locked / "keluma" / "keluma.conf").string() +
                                    ": not saved (Permission denied)\n");
    }));
    EXPECT_FALSE(fs::exists(locked / "keluma"));
}

TEST_F(SettingsFileTest, NoHomeKeepsNothing) {
    // An empty path stands for having no place to save: the change is held in memory, and neither
    // a file nor a message is expected.
    SettingsFile settings({}, errors_);
    settings.keep_fullscreen(true);
    EXPECT_EQ(settings.kept(), (KeptSettings{true, std::nullopt}));
    EXPECT_EQ(errors_.str(), "");
}

}  // namespace
}  // namespace keluma
