#pragma once

// The machine for every test that needs one, made in one line:
//
//   TestMachine t;                                   // fake backend, text mode
//   TestMachine t({.graphics = true});               // INITGRAPH done
//   TestMachine t({.headless = true, .script = "key Enter\n", .captures = true,
//                  .graphics = true, .sprites = true});
//
// Each machine gets a fresh temporary directory, its own: the machine's
// files are rooted there (the process's working directory is never
// changed), the sprite files are copied in on request, and the headless
// captures go to its subdirectory "captures". The directory goes with the
// machine. Members:
//
//   t.m        the Machine          t.spiel    a Spiel on it, at its start values
//   t.dir()    the directory        t.file(n)  a path in it
//   t.fake()   the FakeBackend (fake machines only): keys to type, tones, clock
//   t.terminal()  what the terminal was written, as UTF-8; t.terminal_unread()
//                 what it has not read of Setup::terminal_input
//   t.errors()    what run_game() and the files wrote on standard error
//   t.run_game()  the whole program on this machine; its exit code
//
// Setup's fields below say what each one sets. With the machine go
// tests/support/test_support.hpp (program_end_of, passes_as_ordinary_user,
// captures and files) and tests/support/images.hpp (images, expected screens).

#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "game/spiel.hpp"
#include "platform/backend.hpp"
#include "platform/machine/machine.hpp"
#include "tests/support/fake_backend.hpp"

namespace keluma::test {

// A fresh temporary directory, removed with everything in it (also what
// was made read-only) when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Copies the sixteen sprite files into `dir`.
void copy_sprites(const std::filesystem::path& dir);

struct Setup {
    // The headless backend running `script`, else the fake backend.
    bool headless = false;
    std::string script{};
    // Headless: shots, sound.log and sound.wav into dir() / "captures".
    bool captures = false;
    // Headless: what is typed and shot is recorded in dir() / "recording".
    bool record = false;
    // Headless: a replay (--replay), which keeps the game's files in memory
    // and writes those it writes into the captures.
    bool replay = false;
    // Fake: whether a display exists.
    bool display = true;
    // The graphics mode is started (DETECTGRAPH, INITGRAPH).
    bool graphics = false;
    // The sixteen sprite files lie in the directory.
    bool sprites = false;
    // What the terminal reads (before the graphics mode and after it).
    std::string terminal_input{};
    // Called with the directory before the backend and the machine are
    // made, for what they meet when they start.
    std::function<void(const std::filesystem::path&)> before_start{};
};

class TestMachine {
public:
    explicit TestMachine(const Setup& setup = {});
    TestMachine(const TestMachine&) = delete;
    TestMachine& operator=(const TestMachine&) = delete;

    const std::filesystem::path& dir() const { return dir_.path(); }
    std::filesystem::path file(const std::string& name) const { return dir() / name; }
    std::filesystem::path captures() const { return dir() / "captures"; }
    std::filesystem::path recording() const { return dir() / "recording"; }
    FakeBackend& fake();
    std::string terminal() const { return out_.str(); }
    // What the terminal has not read of its input.
    std::string terminal_unread() {
        return {std::istreambuf_iterator<char>(in_), std::istreambuf_iterator<char>()};
    }
    std::string errors() const { return errors_.str(); }
    int run_game();

private:
    TempDir dir_;
    std::unique_ptr<Backend> backend_;
    std::ostringstream out_;
    std::istringstream in_;
    std::ostringstream errors_;

public:
    Machine m;
    Spiel spiel;
};

}  // namespace keluma::test
