/*
 * Writes one name into both fields of an X11 window's class hint, over SDL's own display
 * connection; it does nothing when the window or name is missing or the window is not on X11.
 */
#include "platform/sdl/x11_class.h"

#include <SDL_syswm.h>

#include <string>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace plat {

void set_x11_class(SDL_Window* window, const char* class_name) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads this version to know which layout of the struct the caller has.
  SDL_VERSION(&info.version);
  if (!window || !class_name || !*class_name || !SDL_GetWindowWMInfo(window, &info) ||
      info.subsystem != SDL_SYSWM_X11) {
    return;
  }
  std::string name = class_name;  // XClassHint's fields are not const
  XClassHint hint;
  hint.res_name = name.data();
  hint.res_class = name.data();
  XSetClassHint(info.info.x11.display, info.info.x11.window, &hint);
#else
  (void)window, (void)class_name;
#endif
}

}  // namespace plat
