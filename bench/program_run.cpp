/*
 * Runs the game as a child process in a temporary directory and drives it through the X server.
 * The constructor links the sprites, connects to the display, spawns the program and polls for its
 * window; input and pixel reads need that window, so callers check started() first. Processor time
 * comes from /proc and error text from the redirected game.err. The destructor undoes whichever of
 * these steps were reached.
 */
#include "bench/program_run.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "bench/process_time.hpp"

extern char** environ;

namespace keluma::bench {

namespace {

constexpr double WINDOW_TIMEOUT = 10;

// Returns the child's process id, or 0 when it could not be started. The actions run in the child
// in the order added, so the directory change comes first and game.out and game.err land in
// `directory`. A relative `program` would be looked up from there too.
pid_t spawn_in(const std::filesystem::path& directory, const std::filesystem::path& program) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "game.out",
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "game.err",
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The inherited setting, matched by its 13 characters up to and including the equals sign, is
    // dropped so that the child sees just this one.
    std::vector<std::string> variables{"KELUMA_DEBUG=1"};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::string_view(*variable).substr(0, 13) != "KELUMA_DEBUG=") {
            variables.emplace_back(*variable);
        }
    }
    // Pointers are taken only once `variables` is complete, since growing it could move the
    // strings.
    std::vector<char*> envp;
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    std::string name = program.string();
    char* argv[] = {name.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, name.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
        pid = 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

void sleep_seconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// An early return leaves window_ at 0, so started() reports false, and the destructor copes with
// the members set so far.
ProgramRun::ProgramRun(const std::filesystem::path& program, const std::filesystem::path& sprites) {
    char pattern[] = "/tmp/keluma_bench.XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        return;
    }
    directory_ = pattern;
    for (const auto& entry : std::filesystem::directory_iterator(sprites)) {
        if (entry.path().extension() == ".pic") {
            // The link holds the path as given, so `sprites` has to be absolute to resolve from
            // the new directory.
            std::filesystem::create_symlink(entry.path(), directory_ / entry.path().filename());
        }
    }
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) {
        return;
    }
    pid_ = spawn_in(directory_, program);
    const double start = real_seconds();
    // Looks every 20 ms for up to 10 s; a failed spawn skips the wait.
    while (pid_ != 0 && window_ == 0 && real_seconds() - start < WINDOW_TIMEOUT) {
        sleep_seconds(0.02);
        window_ = find_window();
    }
    if (window_ != 0) {
        // XTest keys go to whichever window has the focus. XSync returns only after the server has
        // handled the request, so the first key cannot overtake it.
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        XSync(display_, False);
    }
}

ProgramRun::~ProgramRun() {
    // The check matters: kill with process id 0 would signal the benchmark's own process group.
    // Waiting reaps the child and makes sure it has ended before its directory goes.
    if (pid_ != 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
    if (!directory_.empty()) {
        std::error_code ignored;
        // Removes the links, not the sprite files they point to.
        std::filesystem::remove_all(directory_, ignored);
    }
}

// The top-level window that carries the program's process id.
Window ProgramRun::find_window() const {
    // True means the atom is not created; None tells that no client has used it yet, so no window
    // can carry it.
    const Atom pid_atom = XInternAtom(display_, "_NET_WM_PID", True);
    if (pid_atom == None) {
        return 0;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) == 0) {
        return 0;
    }
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* value = nullptr;
        if (XGetWindowProperty(display_, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &after, &value) == Success &&
            value != nullptr) {
            XWindowAttributes attributes{};
            // Xlib delivers 32-bit properties as unsigned longs, even where a long has 64 bits,
            // hence the cast. The window must also be viewable, because setting the focus to an
            // unmapped one is an X error.
            if (items == 1 &&
                *reinterpret_cast<unsigned long*>(value) == static_cast<unsigned long>(pid_) &&
                XGetWindowAttributes(display_, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable) {
                found = children[i];
            }
            XFree(value);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

std::string ProgramRun::first_error_line() const {
    std::ifstream file(directory_ / "game.err");
    std::string line;
    std::getline(file, line);
    return line;
}

// The scheduler's own account, to the nanosecond, summed over the threads
// (the clock ticks of /proc/PID/stat are too coarse for a share of 1 %).
double ProgramRun::cpu_seconds() const {
    double seconds = 0;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid_) + "/task";
    // With the error code, a vanished process gives an empty listing and a sum of 0 instead of an
    // exception.
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        // The first number is the time spent on a processor. A thread that ends before its file is
        // read adds nothing.
        std::ifstream schedstat(task.path() / "schedstat");
        unsigned long long nanoseconds = 0;
        if (schedstat >> nanoseconds) {
            seconds += static_cast<double>(nanoseconds) / 1e9;
        }
    }
    return seconds;
}

unsigned ProgramRun::keycode(const char* key) const {
    return XKeysymToKeycode(display_, XStringToKeysym(key));
}

void ProgramRun::press(const char* key) {
    XTestFakeKeyEvent(display_, keycode(key), True, CurrentTime);
    // Xlib buffers requests; without the flush the key could sit there until a later call.
    XFlush(display_);
}

void ProgramRun::release(const char* key) {
    XTestFakeKeyEvent(display_, keycode(key), False, CurrentTime);
    XFlush(display_);
}

// Both events leave in one flush, so the key is not held for any deliberate time.
void ProgramRun::tap(const char* key) {
    XTestFakeKeyEvent(display_, keycode(key), True, CurrentTime);
    XTestFakeKeyEvent(display_, keycode(key), False, CurrentTime);
    XFlush(display_);
}

// The screen shows at the 4:3 shape, as large as fits, centred.
std::vector<char> ProgramRun::pixels(const ScreenRect& rect) const {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window_, &attributes);
    int shown_width = attributes.width;
    // A window of 1280 x 800 would need height 960, so height 800 and width 1066 are used, with
    // 107 pixels free on the left. There rect.x = 322 maps to 107 + 536 = 643. Multiplying before
    // dividing keeps the integer arithmetic from rounding to 0.
    int shown_height = attributes.width * 3 / 4;
    if (shown_height > attributes.height) {
        shown_height = attributes.height;
        shown_width = attributes.height * 4 / 3;
    }
    const int left = (attributes.width - shown_width) / 2 + rect.x * shown_width / 640;
    const int top = (attributes.height - shown_height) / 2 + rect.y * shown_height / 350;
    XImage* image = XGetImage(
        display_, window_, left, top, static_cast<unsigned>(rect.width * shown_width / 640),
        static_cast<unsigned>(rect.height * shown_height / 350), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return {};
    }
    // Copies raw rows, padding included, in the server's own pixel format: good for comparing two
    // readings of one rectangle, not for reading colours. The copy must precede XDestroyImage,
    // which frees the data.
    std::vector<char> bytes(
        image->data,
        image->data + static_cast<std::ptrdiff_t>(image->bytes_per_line) * image->height);
    XDestroyImage(image);
    return bytes;
}

}  // namespace keluma::bench
