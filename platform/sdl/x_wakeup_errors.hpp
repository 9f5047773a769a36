#pragma once

namespace keluma {

// SDL ends a wait for events with a message that it sends to one of its
// windows on an X display connection of its own, which it neither syncs
// nor orders with the one the window lives on. A message still on its way
// when the window is destroyed comes back as BadWindow, read as SDL closes
// that connection at the very end, and Xlib's default handler then ends the
// program with exit code 1. From this call on, that one error (a failed
// SendEvent to a window that is gone) is ignored; every other X error goes
// to the handler as before. Call it before SDL's video starts.
void ignore_wakeups_of_gone_windows();

}  // namespace keluma
