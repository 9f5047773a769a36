#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/machine/time.hpp"

namespace keluma {

// The loudspeaker's changes as lines "MS HZ" (whole virtual milliseconds
// since the start; HZ 0 for silence). The file is created empty at once.
class SoundLog {
public:
    explicit SoundLog(const std::filesystem::path& file);

    void write(Micros at, int hz);

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    [[noreturn]] void fail() const;

    std::string name_;
    std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace keluma
