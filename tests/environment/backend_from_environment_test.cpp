/*
 * Checks how environment variables, command line options and the settings file become the options
 * of the headless and the window backend, and how the program ends when one of them is bad. The
 * fixture clears the variables before a test and puts them back afterwards, so a test sets only
 * what it needs. An unreadable script or a bad value ends the program while the options are read;
 * a wrong command inside a script shows up only when make_headless_backend acts on them. Such an
 * end is caught by test::program_end_of and compared by exit code and diagnostic. The environment
 * belongs to the whole process, so these tests must not run side by side in threads.
 */
#include "platform/host/environment/backend_from_environment.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/environment/settings_file.hpp"
#include "platform/machine/program_end.hpp"
#include "tests/support/test_machine.hpp"
#include "tests/support/test_support.hpp"

namespace keluma {
namespace {

namespace fs = std::filesystem;

// A variable that a test sets must stand in this list, or its value leaks into the tests that run
// after it. The order ties each name to its entry in saved_.
constexpr const char* VARIABLES[] = {"KELUMA_VIDEO",      "KELUMA_INPUT", "KELUMA_CAPTURE",
                                     "KELUMA_RECORD",     "HOME",         "XDG_CONFIG_HOME",
                                     "KELUMA_FULLSCREEN", "KELUMA_MUTE",  "KELUMA_WINDOW_SCALE"};

// Sets the variables for one test and puts the old values back.
class Environment : public ::testing::Test {
protected:
    // Saves before clearing: getenv gives a pointer into the environment, so the value is copied
    // into a string before unsetenv can make that pointer invalid.
    Environment() {
        for (const char* name : VARIABLES) {
            const char* value = std::getenv(name);
            saved_.push_back(value == nullptr ? std::nullopt : std::optional<std::string>(value));
            unsetenv(name);
        }
    }
    ~Environment() override {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            // A variable that was not set before is removed again, not set to an empty value,
            // since getenv tells the two apart.
            if (saved_[i]) {
                setenv(VARIABLES[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(VARIABLES[i]);
            }
        }
    }

    // The final 1 lets setenv overwrite, so a loop can set the same variable again for each case.
    static void set(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

    // For readings that must stop the program: the options themselves are dropped, and only the
    // end that the reading came to is handed back.
    static ProgramEnd end_of_reading() {
        return test::program_end_of([] { headless_options_from_environment(); });
    }

    // A new folder for each test, because the test framework builds a fresh fixture object for
    // every one.
    test::TempDir dir_;

private:
    // Entry i belongs to VARIABLES[i]; nullopt stands for a variable that was not set.
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(Environment, TheWindowUnlessHeadlessIsAskedFor) {
    EXPECT_FALSE(headless_options_from_environment());
    for (const char* video : {"", "sdl"}) {
        set("KELUMA_VIDEO", video);
        set("KELUMA_INPUT", "ignored.txt");
        // No options means that the window is to be used. A script named in KELUMA_INPUT does not
        // by itself ask for headless.
        EXPECT_FALSE(headless_options_from_environment()) << video;
    }
}

TEST_F(Environment, AnUnknownBackendStops) {
    // Names are compared with their case: "Headless" and "SDL" are refused just as "vga" is.
    for (const char* video : {"vga", "Headless", "SDL"}) {
        set("KELUMA_VIDEO", video);
        const ProgramEnd end = end_of_reading();
        EXPECT_EQ(end.exit_code, 64);
        EXPECT_EQ(end.diagnostic, "keluma: KELUMA_VIDEO=" + std::string(video) +
                                      ": unknown video backend (headless or sdl)");
    }
}

TEST_F(Environment, HeadlessAloneHasAnEmptyScriptAndNoCaptures) {
    set("KELUMA_VIDEO", "headless");
    const std::optional<HeadlessOptions> options = headless_options_from_environment();
    ASSERT_TRUE(options);
    EXPECT_EQ(options->script, "");
    EXPECT_TRUE(options->capture_dir.empty());
    EXPECT_TRUE(options->recording.empty());
}

TEST_F(Environment, TheScriptFileAndTheCaptureDirectory) {
    const fs::path script = dir_.path() / "run.script";
    std::ofstream(script) << "key Enter\nfly away\n";
    const fs::path captures = dir_.path() / "captures";
    set("KELUMA_VIDEO", "headless");
    set("KELUMA_INPUT", script.string());
    set("KELUMA_CAPTURE", captures.string());
    set("KELUMA_RECORD", (dir_.path() / "game.rec").string());

    std::optional<HeadlessOptions> options = headless_options_from_environment();
    ASSERT_TRUE(options);
    EXPECT_EQ(options->recording, dir_.path() / "game.rec");
    EXPECT_EQ(options->script, "key Enter\nfly away\n");
    EXPECT_EQ(options->script_name, script.string());
    EXPECT_EQ(options->capture_dir, captures);

    // The backend names the file in its messages.
    EXPECT_EQ(test::program_end_of([&] { make_headless_backend(*options); }).diagnostic,
              script.string() +
                  ":2: unknown command 'fly' (recording, start, wait, key, type, shot, close)");

    // A good script: the capture directory is made with an empty sound log.
    std::ofstream(script) << "key Enter\n";
    // The options hold the script's text, not the open file, so the rewritten script has to be
    // read anew; the old options would still carry "fly away".
    options = headless_options_from_environment();
    ASSERT_TRUE(options);
    make_headless_backend(*options);
    EXPECT_EQ(test::read_file(captures / "sound.log"), "");
}

TEST_F(Environment, TheWindowReplaysTheScriptAndFindsThePicturesFolder) {
    const fs::path script = dir_.path() / "demo.script";
    std::ofstream(script) << "key Enter\n";
    set("KELUMA_INPUT", script.string());
    set("KELUMA_RECORD", (dir_.path() / "again.rec").string());
    set("HOME", dir_.path().string());
    // XDG_CONFIG_HOME was cleared by the fixture, so the file is looked for in .config under HOME.
    // The $HOME inside its value is replaced as well, which gives the test folder's Bilder.
    fs::create_directories(dir_.path() / ".config");
    std::ofstream(dir_.path() / ".config" / "user-dirs.dirs")
        << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";

    SdlOptions options = sdl_options_from_environment();
    EXPECT_TRUE(options.replay);
    EXPECT_EQ(options.script, "key Enter\n");
    EXPECT_EQ(options.script_name, script.string());
    EXPECT_EQ(options.recording, dir_.path() / "again.rec");
    EXPECT_EQ(options.pictures_folder, dir_.path() / "Bilder");

    // XDG_CONFIG_HOME names where the file is; without it the player's own
    // keys play and screenshots go to the working directory.
    set("XDG_CONFIG_HOME", (dir_.path() / "elsewhere").string());
    unsetenv("KELUMA_INPUT");
    options = sdl_options_from_environment();
    EXPECT_FALSE(options.replay);
    // The folder named by XDG_CONFIG_HOME does not exist yet, and the file under HOME/.config is
    // still there but is not used: once the variable is set, there is no falling back to HOME.
    EXPECT_TRUE(options.pictures_folder.empty());
    fs::create_directories(dir_.path() / "elsewhere");
    std::ofstream(dir_.path() / "elsewhere" / "user-dirs.dirs")
        << "XDG_PICTURES_DIR=\"/srv/fotos\"\n";
    // An absolute path without $HOME is taken as written.
    EXPECT_EQ(sdl_options_from_environment().pictures_folder, "/srv/fotos");
}

TEST_F(Environment, AnUnreadableScriptIsARuntimeErrorNamingIt) {
    // A regular file used as if it were a folder makes the path through it fail with "Not a
    // directory", while the real folder named as a script fails with "Is a directory".
    std::ofstream(dir_.path() / "plain") << "x";
    fs::create_directory(dir_.path() / "folder");
    const struct {
        fs::path file;
        // Both the exit code and the number in the message. These are the program's own numbers,
        // not the system's errno values; only the reason is the system's wording.
        int number;
        const char* reason;
    } cases[] = {
        {dir_.path() / "missing.script", 2, "No such file or directory"},
        {dir_.path() / "plain" / "run.script", 3, "Not a directory"},
        {dir_.path() / "folder", 5, "Is a directory"},
    };
    set("KELUMA_VIDEO", "headless");
    for (const auto& unreadable : cases) {
        set("KELUMA_INPUT", unreadable.file.string());
        const ProgramEnd end = end_of_reading();
        EXPECT_EQ(end.exit_code, unreadable.number) << unreadable.file;
        EXPECT_EQ(end.diagnostic, "Runtime error " + std::to_string(unreadable.number) + ": " +
                                      unreadable.file.string() + ": " + unreadable.reason);
    }
}

TEST_F(Environment, AnOptionWinsOverItsVariable) {
    const fs::path mine = dir_.path() / "mine.txt";
    const fs::path theirs = dir_.path() / "theirs.txt";
    std::ofstream(mine) << "key Enter\n";
    std::ofstream(theirs) << "key Esc\n";
    set("KELUMA_VIDEO", "vga");
    set("KELUMA_INPUT", theirs.string());
    set("KELUMA_RECORD", "theirs.rec");
    set("KELUMA_CAPTURE", "their-shots");
    CommandLine line;
    line.headless = true;
    line.replay = mine.string();
    line.record = "mine.rec";
    line.capture = "my-shots";
    // KELUMA_VIDEO=vga alone would stop the program, as AnUnknownBackendStops shows. With the
    // headless option given, the variable is not even judged.
    const std::optional<HeadlessOptions> options = headless_options_from_environment(line);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->script, "key Enter\n");
    EXPECT_EQ(options->script_name, mine.string());
    EXPECT_EQ(options->recording, "mine.rec");
    EXPECT_EQ(options->capture_dir, "my-shots");

    // The same for the window, with the variable alone where no option is.
    unsetenv("KELUMA_VIDEO");
    // Clearing the line drops the record and capture options, so theirs.rec and their-shots now
    // come through from the variables, while replay still wins over KELUMA_INPUT.
    line = {};
    line.replay = mine.string();
    const SdlOptions window = sdl_options_from_environment(line);
    EXPECT_TRUE(window.replay);
    EXPECT_EQ(window.script, "key Enter\n");
    EXPECT_EQ(window.recording, "theirs.rec");
    EXPECT_EQ(window.capture_dir, "their-shots");
}

// --directory, and --installed, whose player's folder the game goes into.
TEST_F(Environment, WithTheGamesDirectoryThePathsCountFromTheStart) {
    set("KELUMA_VIDEO", "headless");
    set("KELUMA_RECORD", "game.rec");
    CommandLine directory;
    directory.directory = "/somewhere";
    CommandLine installed;
    installed.installed = "/usr/share/games/keluma";
    // Each line is copied, so adding the capture option leaves the two originals as they were.
    for (CommandLine line : {directory, installed}) {
        line.capture = "shots";
        const std::optional<HeadlessOptions> options = headless_options_from_environment(line);
        ASSERT_TRUE(options);
        // The recording comes from a variable and the captures from an option, and both become
        // absolute. An absolute path still means the same place after a change of the working
        // directory; without a game directory the paths stay relative, as in the test before.
        EXPECT_EQ(options->recording, fs::current_path() / "game.rec");
        EXPECT_EQ(options->capture_dir, fs::current_path() / "shots");
    }
}

// Full screen, mute and the window's scale from the settings file, the
// variables and the options, each winning over the one before.
TEST_F(Environment, TheWindowsSettingsKeptAndOverridden) {
    const struct {
        // The text of keluma.conf, or null for no file at all.
        const char* file;
        std::vector<std::pair<const char*, const char*>> variables;
        // An option that says false counts as given and wins too: with KELUMA_MUTE=1 and mute =
        // false the window is not muted. An option left out must therefore differ from one set to
        // false.
        CommandLine line;
        bool fullscreen;
        bool muted;
        // 0 where neither a variable nor an option gives a scale.
        int scale;
        // One wrong line spoils the whole file: with "fullscreen=1" and "mute=ja", full screen
        // stays off as well, although its own line is good.
        bool told = false;  // that the file is broken
    } cases[] = {
        {nullptr, {}, {}, false, false, 0},
        {"fullscreen=1\nmute=1\n", {}, {}, true, true, 0},
        {"fullscreen=1\nmute=0\n",
         {{"KELUMA_FULLSCREEN", "0"}, {"KELUMA_MUTE", "1"}},
         {},
         false,
         true,
         0},
        {"mute=0\n", {{"KELUMA_MUTE", "1"}}, {.mute = false}, false, false, 0},
        {"fullscreen=0\n", {{"KELUMA_FULLSCREEN", "0"}}, {.fullscreen = true}, true, false, 0},
        {nullptr, {{"KELUMA_WINDOW_SCALE", "2"}}, {}, false, false, 2},
        {nullptr, {{"KELUMA_WINDOW_SCALE", "2"}}, {.window_scale = 3}, false, false, 3},
        // A broken file counts as none.
        {"fullscreen=1\nmute=ja\n", {}, {}, false, false, 0, true},
    };
    set("HOME", dir_.path().string());
    const fs::path file = dir_.path() / ".config" / "keluma" / "keluma.conf";
    for (const auto& run : cases) {
        // Without this the file of the case before would still be there for a case that wants
        // none.
        fs::remove_all(dir_.path() / ".config");
        if (run.file != nullptr) {
            fs::create_directories(file.parent_path());
            std::ofstream(file) << run.file;
        }
        for (const char* name : {"KELUMA_FULLSCREEN", "KELUMA_MUTE", "KELUMA_WINDOW_SCALE"}) {
            unsetenv(name);
        }
        for (const auto& [name, value] : run.variables) {
            set(name, value);
        }
        std::ostringstream errors;
        // A broken file is only reported on this stream and the reading goes on, unlike a bad
        // variable, which ends the program.
        const SdlOptions options = sdl_options_from_environment(run.line, errors);
        const std::string context = run.file != nullptr ? run.file : "no file";
        EXPECT_EQ(options.fullscreen, run.fullscreen) << context;
        EXPECT_EQ(options.muted, run.muted) << context;
        EXPECT_EQ(options.window_scale, run.scale) << context;
        EXPECT_EQ(errors.str().empty(), !run.told) << errors.str();
    }
}

TEST_F(Environment, TheWindowKeysChangeOnlyWhatTheyChanged) {
    set("XDG_CONFIG_HOME", (dir_.path() / "config").string());
    const fs::path file = dir_.path() / "config" / "keluma" / "keluma.conf";
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "mute=0\n";
    // Muted for this run only; full screen switched on and off again.
    CommandLine line;
    line.mute = true;
    const SdlOptions options = sdl_options_from_environment(line);
    EXPECT_TRUE(options.muted);
    options.fullscreen_switched(true);
    // The file gets full screen on but keeps mute=0. The mute from the option holds for this run
    // and must not slip into the file when another setting is switched.
    EXPECT_EQ(test::read_file(file), settings_text({true, false}));
    options.fullscreen_switched(false);
    options.mute_switched(true);
    // Only now was mute switched by the player, so it is written, together with full screen, which
    // went off again the step before.
    EXPECT_EQ(test::read_file(file), settings_text({false, true}));
}

TEST_F(Environment, WithoutAHomeTheWindowKeysSayOnceThatNothingIsKept) {
    set("XDG_CONFIG_HOME", "relative/config");
    // Declared before the options because their switch functions write to it later, and so it must
    // outlive them.
    std::ostringstream errors;
    const SdlOptions options = sdl_options_from_environment({}, errors);
    // Reading alone complains of nothing. A relative XDG_CONFIG_HOME does not count and HOME was
    // cleared by the fixture, but this matters only once there is something to keep.
    EXPECT_EQ(errors.str(), "");
    options.mute_switched(true);
    options.fullscreen_switched(true);
    options.mute_switched(false);
    // Three switches through two different functions give one message, so both share the knowledge
    // that it was told.
    EXPECT_EQ(errors.str(), "keluma: HOME is not set; full screen and mute are not kept\n");
    EXPECT_FALSE(fs::exists("relative"));
}

TEST_F(Environment, ABadSettingStopsAndNamesTheVariableInTheWindowAndHeadless) {
    const struct {
        const char* name;
        const char* value;
        // The value as the message prints it. Control characters and bytes that are not valid
        // UTF-8 become \x and two hex digits, so they cannot act on the terminal; a whole
        // character such as ä stays, while the lone \xC3 after it is escaped.
        const char* shown;
        const char* why;
    } cases[] = {
        {"KELUMA_FULLSCREEN", "yes", "yes", "neither 1 (on) nor 0 (off)"},
        {"KELUMA_MUTE", "2", "2", "neither 1 (on) nor 0 (off)"},
        {"KELUMA_MUTE", "\x1b[2J\x7f\xc3\xa4\xc3", "\\x1B[2J\\x7Fä\\xC3",
         "neither 1 (on) nor 0 (off)"},
        {"KELUMA_WINDOW_SCALE", "0", "0", "not a whole number from 1 to 8"},
        {"KELUMA_WINDOW_SCALE", "9", "9", "not a whole number from 1 to 8"},
        {"KELUMA_WINDOW_SCALE", "640x480", "640x480", "not a whole number from 1 to 8"},
    };
    set("HOME", dir_.path().string());
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.shown);
        set(bad.name, bad.value);
        const std::string told =
            "keluma: " + std::string(bad.name) + "=" + bad.shown + ": " + bad.why;
        const ProgramEnd window = test::program_end_of([] { sdl_options_from_environment(); });
        EXPECT_EQ(window.exit_code, 64);
        EXPECT_EQ(window.diagnostic, told);
        set("KELUMA_VIDEO", "headless");
        // The headless reading checks the window's settings too and ends with the same words.
        const ProgramEnd headless = end_of_reading();
        EXPECT_EQ(headless.exit_code, 64);
        EXPECT_EQ(headless.diagnostic, told);
        unsetenv("KELUMA_VIDEO");
        // A bad value left behind could end the next case with the wrong message.
        unsetenv(bad.name);
    }
}

// Every file or folder the game is given: a missing folder on the way is
// error 3, and none is made on the way.
TEST_F(Environment, AMissingFolderOnTheWayIsError3AndNoneIsMade) {
    const fs::path gone = dir_.path() / "gone";
    const struct {
        const char* what;
        std::function<void()> start;
        // The path that the message must name: the file or folder asked for, not the missing
        // folder above it. For --directory the two are the same.
        fs::path named;
        // A file names the missing folder itself, whereas a folder that cannot be made or entered
        // gives the system's wording.
        std::string reason;
    } cases[] = {
        {"--replay",
         [&] {
             headless_options_from_environment(
                 {.replay = (gone / "s.txt").string(), .headless = true});
         },
         gone / "s.txt", "no folder " + gone.string()},
        {"KELUMA_INPUT",
         [&] {
             set("KELUMA_INPUT", (gone / "s.txt").string());
             sdl_options_from_environment();
         },
         gone / "s.txt", "no folder " + gone.string()},
        {"--record", [&] { make_headless_backend({.recording = gone / "r.txt"}); }, gone / "r.txt",
         "no folder " + gone.string()},
        {"--capture", [&] { make_headless_backend({.capture_dir = gone / "shots"}); },
         gone / "shots", "No such file or directory"},
        {"--directory",
         [&] {
             const char* argv[] = {"keluma", "--headless", "--directory", gone.c_str()};
             std::ostringstream out;
             program_run_from_command_line(4, argv, out, out);
         },
         gone, "No such file or directory"},
    };
    set("HOME", dir_.path().string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramEnd end = test::program_end_of(c.start);
        EXPECT_EQ(end.exit_code, 3);
        EXPECT_EQ(end.diagnostic, "Runtime error 3: " + c.named.string() + ": " + c.reason);
        // Checked after each case, since a folder made by one would let the cases after it
        // succeed.
        EXPECT_FALSE(fs::exists(gone));
        // The one variable that a case sets, removed so that the later ones do not start with it.
        unsetenv("KELUMA_INPUT");
    }
    // The capture folder itself is made where the folder it lies in is there.
    make_headless_backend({.capture_dir = dir_.path() / "shots"});
    EXPECT_TRUE(fs::is_directory(dir_.path() / "shots"));
}

}  // namespace
}  // namespace keluma
