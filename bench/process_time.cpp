/*
 * Reads processor and steady-clock time as plain seconds, for callers to subtract.
 */
#include "bench/process_time.hpp"

#include <sys/resource.h>

#include <chrono>

namespace keluma::bench {

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The clock's starting point is arbitrary, so only differences between two readings mean anything.
double real_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace keluma::bench
