#include "platform/host/capture/sound_log.hpp"

#include <cerrno>

#include "platform/machine/program_end.hpp"

namespace keluma {

SoundLog::SoundLog(const std::filesystem::path& file)
    : name_(file.string()), file_(std::fopen(file.c_str(), "w")) {
    if (!file_) {
        fail();
    }
}

void SoundLog::write(Micros at, int hz) {
    // Flushed line by line, so that a run that ends anyhow leaves its log.
    if (std::fprintf(file_.get(), "%lld %d\n", static_cast<long long>(at / MICROS_PER_MS), hz) <
            0 ||
        std::fflush(file_.get()) != 0) {
        fail();
    }
}

void SoundLog::fail() const { runtime_error_from_errno(errno, name_, WRITE_FAILED); }

}  // namespace keluma
