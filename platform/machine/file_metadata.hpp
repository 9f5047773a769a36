#pragma once

#include <sys/stat.h>

namespace keluma {

// Gives the fresh file `made` all that makes the file `old` (whose status
// is `old_status`) usable by whom it serves: its owner and group, its mode,
// its access list and its other extended attributes (`user.*` and any
// other the process may set), and none that `old` lacks. False where any
// of it cannot be given.
bool give_metadata_of(int old, const struct stat& old_status, int made);

}  // namespace keluma
