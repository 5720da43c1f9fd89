// The headless backend: a screen in memory. Input comes from the controls'
// queue, boxes answer from a script, and when nothing is left to do the
// window is closed, so a whole program runs to its end without a person.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "platform/backend.h"
#include "platform/headless/state.h"
#include "platform/window.h"

namespace plat {
namespace headless {

State& state() {
  static State s;
  return s;
}

Wakes& wakes() {
  static Wakes w;
  return w;
}

bool take_wake() {
  std::lock_guard<std::mutex> held(wakes().lock);
  const bool woken = wakes().pending;
  wakes().pending = false;
  return woken;
}

namespace {

NativeEvent none_event() { return NativeEvent{}; }

// Sizes a 16-bit window system cannot hold are refused, like a display would.
constexpr int kLargestClient = 0x7FFF;

// The flag word of a box, as the framework would have written it.
unsigned box_flags(BoxButtons buttons, BoxIcon icon) {
  const unsigned button_flags = buttons == BoxButtons::YesNo ? kBoxYesNo : kBoxOk;
  switch (icon) {
    case BoxIcon::Stop:
      return button_flags | kBoxIconStop;
    case BoxIcon::Information:
      return button_flags | kBoxIconInformation;
    case BoxIcon::Question:
      return button_flags | kBoxIconQuestion;
    case BoxIcon::None:
      break;
  }
  return button_flags;
}

class HeadlessBackend final : public Backend {
 public:
  bool connect() override { return true; }
  int screen_width() override { return state().screen_width; }
  int screen_height() override { return state().screen_height; }

  bool open_window(const char* /*class_name*/, const char* /*caption*/, int /*x*/, int /*y*/,
                   int width, int height, int* client_width, int* client_height) override {
    State& s = state();
    const int cw = width - kFrameWidth;
    const int ch = height - kFrameHeight;
    if (s.window_open || cw <= 0 || ch <= 0 || cw > kLargestClient || ch > kLargestClient) {
      return false;
    }
    s.window_open = true;
    s.close_sent = false;
    if (client_width) *client_width = cw;
    if (client_height) *client_height = ch;
    return true;
  }

  void show_window() override {}
  void close_window() override { state().window_open = false; }

  void present(const Surface& surface, const Rect& /*area*/) override {
    if (state().present) state().present(surface);
  }

  // Full screen is the whole screen in memory, reported as a resize as a
  // display would; back, the client size from before.
  bool set_full_screen(bool on) override {
    State& s = state();
    const Surface* surface = window_surface();
    if (!s.window_open || !surface) return false;
    NativeEvent resize;
    resize.kind = NativeEvent::Kind::Resize;
    if (on) {
      s.windowed_width = surface->width;
      s.windowed_height = surface->height;
    }
    resize.width = on ? s.screen_width : s.windowed_width;
    resize.height = on ? s.screen_height : s.windowed_height;
    s.events.push_back(resize);
    return true;
  }

  bool next_event(NativeEvent* event, bool wait) override {
    State& s = state();
    if (s.events.empty() && wait) {
      // A wake is what a blocked real backend would return for.
      if (take_wake()) {
        if (event) *event = none_event();
        return true;
      }
      if (s.idle && s.idle()) {
        if (s.events.empty() && take_wake()) {
          if (event) *event = none_event();
          return true;
        }
        // The handler may have posted nothing but a quit of its own; the
        // core looks at its queue again when we answer false.
        if (s.events.empty()) return false;
      } else if (s.window_open && !s.close_sent) {
        s.close_sent = true;
        NativeEvent close;
        close.kind = NativeEvent::Kind::Close;
        s.events.push_back(close);
      }
    }
    if (s.events.empty()) return false;
    if (event) *event = s.events.front();
    s.events.pop_front();
    return true;
  }

  void wake() override {
    {
      std::lock_guard<std::mutex> held(wakes().lock);
      wakes().pending = true;
    }
    wakes().changed.notify_all();
  }

  int message_box(bool owned, const char* text, const char* caption, BoxButtons buttons,
                  BoxIcon icon) override {
    State& s = state();
    s.boxes.push_back(BoxRecord{owned ? open_window_handle() : Handle{0}, text, caption,
                                box_flags(buttons, icon)});
    // A stop box belongs to a fatal end: say so on the error stream, where
    // a test of the dying process can see it.
    if (icon == BoxIcon::Stop) {
      std::fprintf(stderr, "box: %s: %s\n", caption, text);
      std::fflush(stderr);
    }
    if (!s.answers.empty()) {
      const int answer = s.answers.front();
      s.answers.pop_front();
      return answer;
    }
    return buttons == BoxButtons::YesNo ? kAnswerNo : kAnswerOk;
  }

  bool paced_pauses() override { return state().paced; }
  bool counted_pauses() override { return state().counted; }
};

}  // namespace
}  // namespace headless

Backend& backend() {
  static headless::HeadlessBackend b;
  return b;
}

}  // namespace plat
