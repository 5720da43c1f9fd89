// The one way an X11 failure ends the program: its line on standard error and
// status 1, at once. Not through exit(): the static destruction it runs would
// call into SDL on a connection that is dead (where SDL waits forever for a
// reply) or in the middle of reporting an error. Internal to the X11 files.
#pragma once

#include <X11/Xlib.h>

#include "platform/sdl/display_end.h"

namespace plat {

constexpr int kX11FailureStatus = kDisplayFailureStatus;

// "<program>: <what>", once even if two threads fail together, then the end.
[[noreturn]] void end_on_x11_failure(const char* what);

// The end when the server has closed `display`'s connection (it ended, or
// another program had the window's owner disconnected, as xkill does).
[[noreturn]] void end_on_lost_connection(Display* display);

}  // namespace plat
