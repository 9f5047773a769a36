#pragma once

namespace keluma::bench {

// Processor seconds this process has used, in all its threads.
double cpu_seconds();

// Seconds on a steady clock.
double real_seconds();

}  // namespace keluma::bench
