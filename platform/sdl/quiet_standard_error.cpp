/*
 * Points standard error at /dev/null for the object's lifetime, keeping a duplicate of the old
 * descriptor to restore.
 */
#include "platform/sdl/quiet_standard_error.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace keluma {

QuietStandardError::QuietStandardError() : saved_(-1) {
    // Text buffered earlier still reaches the old destination.
    std::fflush(stderr);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0) {
        return;
    }
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ >= 0) {
        ::dup2(nowhere, STDERR_FILENO);
    }
    ::close(nowhere);
}

QuietStandardError::~QuietStandardError() {
    if (saved_ >= 0) {
        // Flushed before the switch back, so that text buffered meanwhile stays hidden.
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
}

}  // namespace keluma
