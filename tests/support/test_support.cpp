#include "tests/support/test_support.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/headless/headless_backend.hpp"
#include "platform/machine.hpp"
#include "platform/program_end.hpp"
#include "shell/hauptprogramm.hpp"

namespace keluma::test {

namespace fs = std::filesystem;

WorkingDirectory::WorkingDirectory(bool with_sprites) : previous_(fs::current_path()) {
    std::random_device random;
    do {
        path_ = fs::temp_directory_path() / ("keluma-test-" + std::to_string(random()));
    } while (fs::exists(path_));
    fs::create_directories(path_);
    if (with_sprites) {
        for (const auto& entry : fs::directory_iterator(KELUMA_ART_DIR)) {
            if (entry.path().extension() == ".pic") {
                fs::copy_file(entry.path(), path_ / entry.path().filename());
            }
        }
    }
    fs::current_path(path_);
}

WorkingDirectory::~WorkingDirectory() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
}

HeadlessRun run_headless_game(const std::string& script) {
    HeadlessRun run;
    run.captures = fs::current_path() / "captures";
    fs::create_directories(run.captures);
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in;
    try {
        auto backend = make_headless_backend({script, "script", run.captures});
        Machine machine(*backend, out, in);
        run.exit_code = run_keluma(machine, err);
    } catch (const ProgramEnd& end) {
        run.exit_code = end.exit_code;
        err << end.diagnostic << '\n';
    }
    run.out = out.str();
    run.err = err.str();
    return run;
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

ProgramEnd program_end_of(const std::function<void()>& run) {
    try {
        run();
    } catch (const ProgramEnd& end) {
        return end;
    }
    ADD_FAILURE() << "the program did not end";
    return {};
}

}  // namespace keluma::test
