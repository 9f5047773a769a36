/*
 * Puts a filter in front of Xlib's current error handler that swallows one kind of error and
 * passes the others on.
 */
#include "platform/sdl/x_wakeup_errors.hpp"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace keluma {

namespace {

XErrorHandler earlier_handler = nullptr;

int ignoring_wakeups_of_gone_windows(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
        return 0;
    }
    return earlier_handler != nullptr ? earlier_handler(display, error) : 0;
}

}  // namespace

void ignore_wakeups_of_gone_windows() {
    // The static runs this once: a second install would save the filter as its own earlier handler
    // and recurse without end.
    static const bool installed = [] {
        earlier_handler = XSetErrorHandler(&ignoring_wakeups_of_gone_windows);
        return true;
    }();
    static_cast<void>(installed);
}

}  // namespace keluma
