// The end of a Wayland connection that the compositor closed. SDL notices it
// only as a failed dispatch, which it turns into a quit (the game would end
// with status 0 and nothing said, as if the person had quit), and the
// decoration plugin's own dispatch, which fails at once, keeps a polling loop
// spinning. We end at once with one line, as a lost X display does.
#pragma once

struct SDL_Window;

namespace plat {

// The window whose compositor connection is watched; nullptr, or a window not
// on Wayland, watches none.
void watch_wayland_window(SDL_Window* window);

// Ends the program ("lost the connection to the Wayland display NAME",
// status 1) if the watched connection has failed. Cheap: no request is made.
void end_if_wayland_lost();

// Waits `seconds` while watching the connection, ending the program if the
// compositor hangs up meanwhile; false, without waiting, when none is watched.
bool wait_watching_wayland_connection(double seconds);

}  // namespace plat
