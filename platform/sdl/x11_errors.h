// X11 protocol errors that are part of ordinary running, kept from ending the
// program. Kept apart from the backend because the X11 headers define names
// (Expose, None, Bool) that collide with ours.
#pragma once

namespace plat {

// Installs, once, an Xlib error handler that lets an event sent to a window
// that no longer exists pass, and hands every other error on to the handler
// that was there before (Xlib's own ends the program). Called before SDL's
// video part starts: SDL chains its own handler to it and puts it back when
// it shuts down, which is when such an error is usually read.
void tolerate_events_to_gone_windows();

}  // namespace plat
