/*
 * Builds a throwaway machine for one test in a temporary directory and takes both down again. The
 * order lies in the constructor's initialisers: the directory comes first, then the hook before
 * the start and the backend, then the sprites and the machine, and last the graphics mode if asked
 * for. Members go in reverse order, so the directory outlives the machine that works in it.
 */
#include "tests/support/test_machine.hpp"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "platform/headless/headless_backend.hpp"
#include "shell/hauptprogramm.hpp"

namespace keluma::test {

namespace fs = std::filesystem;

namespace {

std::unique_ptr<Backend> backend_for(const Setup& setup, const fs::path& dir) {
    if (setup.before_start) {
        setup.before_start(dir);
    }
    if (setup.headless) {
        return make_headless_backend({.script = setup.script,
                                      .capture_dir = setup.captures ? dir / "captures" : fs::path{},
                                      .recording = setup.record ? dir / "recording" : fs::path{},
                                      .replay = setup.replay});
    }
    auto fake = std::make_unique<FakeBackend>();
    fake->display = setup.display;
    return fake;
}

// Hands `dir` back so that the copy can sit among the arguments of `m`: they are evaluated before
// the Machine constructor runs, which therefore finds the sprites in place.
const fs::path& with_sprites(const fs::path& dir, bool sprites) {
    if (sprites) {
        copy_sprites(dir);
    }
    return dir;
}

}  // namespace

void copy_sprites(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(KELUMA_ART_DIR)) {
        if (entry.path().extension() == ".pic") {
            fs::copy_file(entry.path(), dir / entry.path().filename());
        }
    }
}

TempDir::TempDir() {
    // mkdtemp overwrites the six X in place, so the pattern must be writable, and afterwards it
    // holds the directory's real name.
    std::string pattern = (fs::temp_directory_path() / "keluma-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (fs::recursive_directory_iterator entry(path_, ignored), end; !ignored && entry != end;
         entry.increment(ignored)) {
        // A directory must be opened up before the iterator descends into it. Links are left out
        // because changing their permissions would reach the target, perhaps outside this
        // directory.
        if (entry->is_directory(ignored) && !entry->is_symlink(ignored)) {
            fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
    fs::remove_all(path_, ignored);
}

TestMachine::TestMachine(const Setup& setup)
    : backend_(backend_for(setup, dir_.path())),
      in_(setup.terminal_input),
      m(*backend_, out_, in_, with_sprites(dir_.path(), setup.sprites), errors_),
      spiel(m) {
    if (setup.graphics) {
        int driver = DETECT;
        int mode = 0;
        m.graphics.DETECTGRAPH(driver, mode);
        m.graphics.INITGRAPH(driver, mode, "");
        // Throwing here still destroys the members already built, so the temporary directory is
        // removed.
        if (m.graphics.GRAPHRESULT() != grOk) {
            throw std::logic_error("the test machine's graphics mode did not start");
        }
    }
}

FakeBackend& TestMachine::fake() {
    auto* fake = dynamic_cast<FakeBackend*>(backend_.get());
    if (fake == nullptr) {
        throw std::logic_error("a headless test machine has no fake backend");
    }
    return *fake;
}

int TestMachine::run_game() { return run_keluma(m, errors_); }

}  // namespace keluma::test
