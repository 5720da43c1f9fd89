// The open window as the desktop shows it, for what sits around the game: its
// title and whether it fills the screen. The game's picture and its paints
// do not change with either; a change of size comes back as a resize.
#pragma once

#include <string>

namespace plat {

// Sets the open window's title; "" puts back the caption the game gave it.
void set_window_title(const std::string& title);
// The title shown now (the game's caption until one is set).
std::string window_title();

// A borderless window over the whole screen, or back. false when no window
// is open or the display cannot; the state then stays as it was.
bool set_full_screen(bool on);
bool full_screen();

// For the platform core: a fresh start forgets both (platform/window.cpp).
void forget_presentation();

}  // namespace plat
