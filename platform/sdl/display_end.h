// How a lost display ends the program, on X11 and on Wayland alike: one line
// on standard error and status 1, at once, and a pause that watches the
// connection so that a loss during it ends the program then, not after it.
#pragma once

namespace plat {

constexpr int kDisplayFailureStatus = 1;

// "<program>: <what>", once even if two threads fail together, then the end.
// Not through exit(): the static destruction it runs would call into SDL on a
// connection that is dead.
[[noreturn]] void end_on_display_failure(const char* what);

// Waits `seconds` (at least checks, when 0 or less) for the peer of the
// socket `fd` to hang up: true as soon as it has, false once the time has
// passed. What arrives on the socket meanwhile stays unread.
bool hung_up_within(int fd, double seconds);

}  // namespace plat
