#pragma once

#include "platform/machine/time.hpp"

namespace keluma {

// The system's local time of day now, down to the hundredth, as the PC's
// clock keeps it.
Micros local_time_of_day();

}  // namespace keluma
