// Which of SDL's video drivers the real window uses. Only a desktop is a
// display: left to itself SDL falls back to drivers that draw nowhere, and the
// program would run unseen. X11 comes first (a Wayland session runs X11
// programs too); Wayland is tried after it only where a compositor answers,
// since its client library otherwise prints its complaint on standard error,
// once for every try. SDL_VIDEODRIVER, when set, is the user's choice and wins.
#pragma once

#include <string>

namespace plat {

// Tells SDL which drivers to try, before it starts. false, with the reason in
// *why, when the user asked for Wayland alone and no compositor answers.
bool choose_video_driver(std::string* why);

// Whether a Wayland compositor accepts a connection where a client would look
// for it; if not, why not, in *why (when given).
bool wayland_compositor_answers(std::string* why);

// The Wayland display a client connects to: $WAYLAND_DISPLAY, wayland-0 when
// it is unset or empty.
const char* wayland_display_name();

}  // namespace plat
