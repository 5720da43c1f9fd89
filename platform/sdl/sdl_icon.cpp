#include "platform/sdl/sdl_icon.h"

#include "platform/sdl/kestrate_icon.h"

namespace plat {

void set_window_icon(SDL_Window* window) {
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormat(0, kIconSize, kIconSize, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;  // a window without its icon still plays
  for (int y = 0; y < kIconSize; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(icon->pixels) + y * icon->pitch);
    for (int x = 0; x < kIconSize; ++x) row[x] = 0xFF000000u | kIconColours[kIconRows[y][x] - 'a'];
  }
  // On X11 this is the window's _NET_WM_ICON; a Wayland compositor takes the
  // icon of the desktop entry the window's app id names instead.
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace plat
