#pragma once

#include "platform/time.hpp"

namespace keluma {

// The system's local time of day now, to the microsecond.
Micros local_time_of_day();

}  // namespace keluma
