/*
 * Helpers for tests that end the program, need a process of their own or look at files. The
 * process helpers fork and bring back nothing but an exit status, so a value the body computes in
 * the child never reaches the parent. Images are decoded through libpng's simplified interface,
 * and other files are read and written as raw bytes.
 */
#include "tests/support/test_support.hpp"

#include <grp.h>
#include <gtest/gtest.h>
#include <png.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace keluma::test {

namespace fs = std::filesystem;

bool become(const char* user) {
    const passwd* account = getpwnam(user);
    if (account == nullptr) {
        return false;
    }
    const gid_t group = account->pw_gid;
    // The groups go first, while the process still has the privilege to change them. Setting the
    // real, effective and saved ids together leaves no old id to return to.
    return setgroups(0, nullptr) == 0 && setresgid(group, group, group) == 0 &&
           setresuid(account->pw_uid, account->pw_uid, account->pw_uid) == 0;
}

namespace {

bool passes_in_child(const std::function<void()>& body, bool ordinary_user) {
    // Output still buffered would be copied by the fork and could appear twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return false;
    }
    if (child == 0) {
        int status = 0;
        if (ordinary_user && geteuid() == 0 && !become("nobody")) {
            std::fprintf(stderr, "cannot become the user nobody\n");
            status = 2;
        } else {
            try {
                body();
                // The child inherits the test's results so far, so a failure recorded before the
                // fork counts here too.
                status = testing::Test::HasFailure() ? 1 : 0;
            } catch (...) {
                std::fprintf(stderr, "the child process ended with an exception\n");
                status = 3;
            }
        }
        std::fflush(nullptr);
        // _exit keeps the child from running on into the rest of the tests and skips the exit
        // handlers; it does not flush stdio either, hence the flush before it.
        _exit(status);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        return false;
    }
    // A child killed by a signal has no exit status and counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

ProgramEnd program_end_of(const std::function<void()>& run) {
    try {
        run();
    } catch (const ProgramEnd& end) {
        return end;
    }
    ADD_FAILURE() << "the program did not end";
    return {};
}

bool passes_in_child(const std::function<void()>& body) { return passes_in_child(body, false); }

bool passes_as_ordinary_user(const std::function<void()>& body) {
    return passes_in_child(body, true);
}

Png read_png(const fs::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        throw std::runtime_error("cannot read " + file.string());
    }
    image.format = PNG_FORMAT_RGB;
    Png png;
    png.width = static_cast<int>(image.width);
    png.height = static_cast<int>(image.height);
    // The size macro works from the format, which must be set before: 640 x 350 pixels in RGB take
    // 672000 bytes.
    png.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr)) {
        throw std::runtime_error("cannot decode " + file.string());
    }
    return png;
}

std::string read_file(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream content;
    content << stream.rdbuf();
    return content.str();
}

void write_file(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace keluma::test
