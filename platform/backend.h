// What a backend supplies behind the platform interface: a display with one
// top-level window showing the software surface, its input, message boxes and
// the pacing of counted pauses. The shared core turns native events into
// messages and keeps every queue and painting rule; a backend only reports
// what happened and shows pixels.
//
// The core checks what the framework hands in before it reaches a backend:
// every string a backend is given is a valid C string, never null.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "platform/surface.h"

namespace plat {

struct NativeEvent {
  enum class Kind { None, ButtonDown, ButtonUp, Motion, KeyDown, KeyUp, Expose, Resize, Close };
  Kind kind = Kind::None;
  int button = 0;  // 1 left, 2 middle, 3 right
  int x = 0;       // client coordinates, in surface pixels
  int y = 0;
  int key = 0;
  int width = 0;  // Resize: the new client size, in surface pixels
  int height = 0;
  bool synthetic = false;  // made by code (platform/input_hooks.h), not by the person
};

// A message box's buttons and icon, decoded by the core from the framework's
// flag word.
enum class BoxButtons { Ok, YesNo };
enum class BoxIcon { None, Stop, Information, Question };

class Backend {
 public:
  virtual ~Backend() = default;

  // Connects to the display; false when there is none.
  virtual bool connect() = 0;
  // After a failed connect: which display was tried and why it failed, for
  // the user to read ("" when there is nothing to add).
  virtual std::string connect_failure() { return {}; }
  // The screen size reported to the application (already divided by any
  // whole-number display scale).
  virtual int screen_width() = 0;
  virtual int screen_height() = 0;

  // Opens the one native window with the given outer position and size;
  // reports its client size. false when the display refuses.
  virtual bool open_window(const char* class_name, const char* caption, int x, int y, int width,
                           int height, int* client_width, int* client_height) = 0;
  // After a failed open_window: why the display could not show it, when
  // there is more to say than that it refused ("" otherwise).
  virtual std::string open_failure() { return {}; }
  virtual void show_window() = 0;
  virtual void close_window() = 0;

  // Puts `area` of the surface on screen.
  virtual void present(const Surface& surface, const Rect& area) = 0;

  // The open window's title, changed after it was made.
  virtual void set_caption(const char* /*caption*/) {}
  // A borderless window over the whole screen (or back to the window it
  // was); the resize that follows is reported as any other. false when the
  // display cannot.
  virtual bool set_full_screen(bool /*on*/) { return false; }

  // The next native event. With `wait`, blocks until there is one (never
  // spinning); without, returns false at once when none is queued.
  virtual bool next_event(NativeEvent* event, bool wait) = 0;
  // Makes a next_event(wait=true) that is blocked, or the next one, return
  // (with an event of kind None if nothing else came). Safe from any thread.
  virtual void wake() = 0;

  // Modal; `owned`: the box belongs to the open window. Answers kAnswerOk,
  // kAnswerYes or kAnswerNo once the user has, kAnswerNone when no box can
  // be shown.
  virtual int message_box(bool owned, const char* text, const char* caption, BoxButtons buttons,
                          BoxIcon icon) = 0;

  // Puts text on the clipboard (platform/clipboard.h); false where there is none.
  virtual bool set_clipboard_text(const char* /*text*/) { return false; }

  // Whether counted pauses are paced to the emulated machine speed.
  virtual bool paced_pauses() = 0;
  // Whether an unpaced pause still counts (as fast as it can) or is skipped.
  virtual bool counted_pauses() { return true; }

  // A paced pause waits here between slices of its count, until `seconds`
  // have passed (0 or less: the count is behind). A desktop sleeps; a
  // browser page yields to the browser even when there is nothing to wait.
  virtual void wait_in_pause(double seconds);
};

// The backend linked into this program.
Backend& backend();

}  // namespace plat
