#pragma once

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/backend.hpp"
#include "platform/machine/graphics.hpp"
#include "platform/machine/machine.hpp"

namespace keluma::fuzz {

// A machine for the loaders, its files in a private directory that goes at
// the fuzzer's exit, its graphics mode started. Nothing in the loaders
// waits, so its backend lets no time pass.
class FuzzMachine final : public Backend {
public:
    FuzzMachine() : directory_(new_directory()), machine_(*this, out_, in_, directory_) {
        int driver = DETECT;
        int mode = 0;
        machine_.graphics.INITGRAPH(driver, mode, "");
    }
    ~FuzzMachine() override {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }

    Machine& machine() { return machine_; }
    const std::filesystem::path& directory() const { return directory_; }

    void attach(Machine&) override {}
    bool has_display() const override { return true; }
    bool open_screen() override { return true; }
    void close_screen() override {}
    void show_screen_now() override {}
    Micros now() const override { return 0; }
    Micros start_time_of_day() const override { return 0; }
    void pump() override {}
    void wait_until(Micros) override { std::abort(); }
    void idle() override { std::abort(); }
    void wait_for_input() override { std::abort(); }
    void tone_change(Micros, int) override {}

private:
    static std::filesystem::path new_directory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "keluma-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern;
    }

    std::filesystem::path directory_;
    std::ostringstream out_;
    std::istringstream in_;
    Machine machine_;
};

}  // namespace keluma::fuzz
