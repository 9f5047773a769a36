/*
 * Checks where the player's folder is put and how a failure is told. player_folder gets the data
 * home and the home as plain strings, so the tests choose both without touching the environment.
 * Each test sets up a temporary directory and then compares both the returned fields and what is
 * on the disk.
 */
#include "platform/host/environment/player_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/test_machine.hpp"
#include "tests/support/test_support.hpp"

namespace keluma {
namespace {

namespace fs = std::filesystem;

TEST(PlayerFolder, MadeInTheDataHomeOrTheHome) {
    test::TempDir dir;
    const fs::path home = dir.path() / "home";
    // Only the home exists beforehand; the data directory must come into being together with the
    // folder in it.
    fs::create_directory(home);
    const fs::path data = dir.path() / "data";

    // XDG_DATA_HOME, made with the folder; a relative one does not count.
    PlayerFolder folder = player_folder(data.string(), home.string());
    EXPECT_EQ(folder.path, data / "keluma");
    EXPECT_TRUE(folder.exists);
    EXPECT_EQ(folder.not_writable, "");
    EXPECT_TRUE(fs::is_directory(data / "keluma"));

    folder = player_folder("relative/data", home.string());
    EXPECT_EQ(folder.path, home / ".local/share/keluma");
    EXPECT_TRUE(folder.exists);
    EXPECT_EQ(folder.not_writable, "");
    EXPECT_TRUE(fs::is_directory(home / ".local/share/keluma"));
    // A relative path would be resolved against the test's working directory, so this looks there.
    EXPECT_FALSE(fs::exists("relative"));
}

TEST(PlayerFolder, NoneWithoutAHomeThatIsThere) {
    test::TempDir dir;
    const fs::path missing = dir.path() / "missing";
    const fs::path file = dir.path() / "file";
    test::write_file(file, "");
    const struct {
        std::string home;
        std::string not_writable;
    } cases[] = {
        {"", "HOME is not set"},
        {missing.string(), "HOME " + missing.string() + ": No such file or directory"},
        {file.string(), "HOME " + file.string() + ": Not a directory"},
    };
    for (const auto& c : cases) {
        const PlayerFolder folder = player_folder("", c.home);
        EXPECT_FALSE(folder.exists) << c.home;
        // The endings are the system's error texts, so a missing home and a plain file in its
        // place stay distinguishable.
        EXPECT_EQ(folder.not_writable, c.not_writable);
    }
    EXPECT_FALSE(fs::exists(missing)) << "the home itself is never made";
}

// As a player meets them: a home that may not be written, with the folder
// and without it.
TEST(PlayerFolder, AHomeThatMayNotBeWrittenKeepsNothing) {
    test::TempDir dir;
    // Others may read and enter but not write, and the group gets nothing.
    const fs::perms readable =
        fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec;
    // The way down must be passable too, or the ordinary user would already be stopped here.
    fs::permissions(dir.path(), readable);
    const fs::path bare = dir.path() / "bare";
    const fs::path kept = dir.path() / "kept";
    fs::create_directories(bare);
    fs::create_directories(kept / ".local/share/keluma");
    for (const fs::path& home : {bare, kept, kept / ".local/share/keluma"}) {
        fs::permissions(home, readable);
    }
    // Permission bits do not hold back the superuser, so the checks have to run as an ordinary
    // user.
    EXPECT_TRUE(test::passes_as_ordinary_user([&] {
        const PlayerFolder none = player_folder("", bare.string());
        EXPECT_FALSE(none.exists);
        // The message names the whole folder, although creation already fails at .local.
        EXPECT_EQ(none.not_writable,
                  (bare / ".local/share/keluma").string() + ": Permission denied");

        // A folder that is there but not writable sets both exists and not_writable.
        const PlayerFolder found = player_folder("", kept.string());
        EXPECT_TRUE(found.exists);
        EXPECT_EQ(found.path, kept / ".local/share/keluma");
        EXPECT_EQ(found.not_writable, found.path.string() + ": Permission denied");
    }));
    EXPECT_FALSE(fs::exists(bare / ".local"));
}

}  // namespace
}  // namespace keluma
