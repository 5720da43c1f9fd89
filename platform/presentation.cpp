// The open window's title and full-screen state, kept here and passed to the
// backend; a new window starts with its own caption and not full screen.
#include "platform/presentation.h"

#include "platform/backend.h"
#include "platform/window.h"

namespace plat {
namespace {

struct Shown {
  Handle window = 0;  // the window the state below belongs to
  std::string title;  // "" while the game's own caption shows
  bool full_screen = false;
};

Shown& state() {
  static Shown s;
  return s;
}

Shown& shown() {
  Shown& s = state();
  const Handle open = open_window_handle();
  if (s.window != open) s = Shown{open, "", false};
  return s;
}

}  // namespace

void set_window_title(const std::string& title) {
  Shown& s = shown();
  if (!s.window || s.title == title) return;
  s.title = title;
  backend().set_caption(title.empty() ? open_window_caption().c_str() : title.c_str());
}

std::string window_title() {
  const Shown& s = shown();
  return s.title.empty() ? open_window_caption() : s.title;
}

bool set_full_screen(bool on) {
  Shown& s = shown();
  if (!s.window) return false;
  if (s.full_screen == on) return true;
  if (!backend().set_full_screen(on)) return false;
  s.full_screen = on;
  return true;
}

bool full_screen() { return shown().full_screen; }

void forget_presentation() { state() = Shown{}; }

}  // namespace plat
