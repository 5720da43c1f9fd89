// The window's frame buffer on X11: an image in the window's own visual,
// whatever its depth (15, 16, 24 or 30 bits; 8 where the screen has a
// true-colour visual of that depth), put to the window through shared memory
// where the server offers it. SDL's own frame buffer knows fewer formats and
// leaves a 30-bit screen black. Kept apart from the backend because the X11
// headers define names (Expose, None, Bool) that collide with ours.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/sdl/sdl_scale.h"

namespace plat {

// Pixels to write, row by row.
struct FrameBuffer {
  void* pixels = nullptr;
  int pitch = 0;  // bytes a row
  int width = 0;
  int height = 0;
  PixelLayout layout;
};

class X11Image;

class X11Presenter {
 public:
  X11Presenter();
  ~X11Presenter();

  // Binds to the X11 window of `window`. false, with the reason in *why,
  // when its visual cannot show the picture (not true colour).
  bool attach(SDL_Window* window, const char** why);
  void detach();
  bool attached() const;

  // A frame buffer of width x height, made anew when the size changes (so
  // that it follows the window down as well as up); its pixels are kept
  // while the size stays.
  bool frame(int width, int height, FrameBuffer* out);
  // Shows `area` of the frame buffer in the window.
  void put(const Rect& area);

 private:
  std::unique_ptr<X11Image> image_;
};

// The id of the deepest true-colour visual of the screen `window` is on,
// when the window's own visual is not true colour; 0 otherwise, or when there
// is none (or the window is not on X11).
unsigned long true_colour_visual_for(SDL_Window* window);

}  // namespace plat
