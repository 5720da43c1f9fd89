// The controls of the headless backend: what a test posts, answers and reads.

#include <chrono>
#include <mutex>
#include <utility>

#include "platform/headless/headless.h"
#include "platform/headless/state.h"
#include "platform/window.h"

namespace plat::headless {
namespace {

// Appends to the back of the queue that next_event takes from the front, so events arrive in the
// order posted. The queue has no lock: post from the thread that runs the loop, for instance in
// the idle handler.
void push(NativeEvent::Kind kind, int button = 0, int x = 0, int y = 0) {
  NativeEvent ev;
  ev.kind = kind;
  ev.button = button;
  ev.x = x;
  ev.y = y;
  state().events.push_back(ev);
}

}  // namespace

void reset(int screen_width, int screen_height) {
  // Done before the state is replaced, so that whatever it still changes there is wiped as well.
  reset_windows();
  State& s = state();
  // This drops the idle and present handlers too, so install them after a reset, not before.
  s = State{};
  s.screen_width = screen_width;
  s.screen_height = screen_height;
  // Wakes live outside State and must be cleared on their own; a leftover one would make the next
  // empty wait return a none event before the idle handler is asked.
  std::lock_guard<std::mutex> held(wakes().lock);
  wakes().pending = false;
}

void post_click(int x, int y) {
  push(NativeEvent::Kind::ButtonDown, 1, x, y);
  push(NativeEvent::Kind::ButtonUp, 1, x, y);
}

void post_button_down(int button, int x, int y) {
  push(NativeEvent::Kind::ButtonDown, button, x, y);
}
void post_button_up(int button, int x, int y) { push(NativeEvent::Kind::ButtonUp, button, x, y); }

void post_key(int key) {
  NativeEvent ev;
  ev.kind = NativeEvent::Kind::KeyDown;
  ev.key = key;
  state().events.push_back(ev);
  ev.kind = NativeEvent::Kind::KeyUp;
  state().events.push_back(ev);
}

void post_key_down(int key) {
  NativeEvent ev;
  ev.kind = NativeEvent::Kind::KeyDown;
  ev.key = key;
  state().events.push_back(ev);
}

void post_motion(int x, int y) { push(NativeEvent::Kind::Motion, 0, x, y); }

void post_expose() { push(NativeEvent::Kind::Expose); }

void post_resize(int client_width, int client_height) {
  NativeEvent ev;
  ev.kind = NativeEvent::Kind::Resize;
  ev.width = client_width;
  ev.height = client_height;
  state().events.push_back(ev);
}

// Leaves close_sent alone, so if the window stays open after this event, the idle close can still
// follow.
void post_close() { push(NativeEvent::Kind::Close); }

void set_idle_handler(std::function<bool()> handler) { state().idle = std::move(handler); }

bool wait_for_wake(double seconds) {
  std::unique_lock<std::mutex> held(wakes().lock);
  // The condition is tested before sleeping, so a wake that came before this call returns at once,
  // and a spurious wake-up goes back to waiting.
  return wakes().changed.wait_for(held, std::chrono::duration<double>(seconds),
                                  [] { return wakes().pending; });
}

void push_box_answer(int answer) { state().answers.push_back(answer); }
const std::vector<BoxRecord>& boxes() { return state().boxes; }

void set_paced(bool paced) { state().paced = paced; }
void set_pauses_skipped(bool skipped) { state().counted = !skipped; }

void set_present_handler(std::function<void(const Surface&)> handler) {
  state().present = std::move(handler);
}

const Surface& surface() {
  static const Surface kNone;
  const Surface* s = window_surface();
  return s ? *s : kNone;
}

Colour pixel(int x, int y) {
  const Surface& s = surface();
  return s.contains(x, y) ? s.at(x, y) : kNoColour;
}

int paint_count() { return paints_ended(); }

// Needs both the backend's flag and a surface in the platform core.
bool window_open() { return state().window_open && window_surface() != nullptr; }

}  // namespace plat::headless
