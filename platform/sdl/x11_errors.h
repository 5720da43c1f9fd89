// How X11 protocol errors and a lost connection end the program. Kept apart
// from the backend because the X11 headers define names (Expose, None, Bool)
// that collide with ours.
#pragma once

struct SDL_Window;

namespace plat {

// Installs, once, the Xlib handlers of this program, before SDL's video part
// starts (SDL chains its own error handler to ours and puts it back when it
// shuts down):
// - an event sent to a window that no longer exists passes: SDL's wake-up
//   event can reach a window destroyed a moment before, and nothing is lost;
// - any other protocol error, and a lost connection, ends the process at
//   once with one line on standard error and status 1 (see x11_io_errors.cpp
//   for why at once).
void install_x11_error_handlers();

// The one window whose errors mean that another program destroyed it; 0
// while the backend has none (or is destroying it itself).
void watch_x11_window(SDL_Window* window);

// Waits `seconds` (at least checks, when 0 or less) while watching the X
// connection of `window`: if the server has closed it, ends the process as a
// lost connection does. false, without waiting, where `window` is not on X11.
bool wait_watching_x11_connection(SDL_Window* window, double seconds);

}  // namespace plat
