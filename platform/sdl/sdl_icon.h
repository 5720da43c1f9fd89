// The program's own icon on its window (the task bar, the window switcher):
// the pixels of data/kestrate.svg, kept as rows in kestrate_icon.h.
#pragma once

#include <SDL.h>

namespace plat {

void set_window_icon(SDL_Window* window);

}  // namespace plat
