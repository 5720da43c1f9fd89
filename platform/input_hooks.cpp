// The synthetic input queue and the loop's two hooks. The queue is the one
// piece of the platform core that other threads touch, so it has a lock of
// its own; the hooks run on the loop thread only.

#include "platform/input_hooks.h"

#include <deque>
#include <mutex>
#include <utility>

namespace plat {
namespace {

struct Hooks {
  std::mutex lock;  // guards `synthetic`
  std::deque<NativeEvent> synthetic;
  std::function<void()> observer;
  std::function<bool(const NativeEvent&)> filter;
};

Hooks& hooks() {
  static Hooks h;
  return h;
}

NativeEvent button(NativeEvent::Kind kind, int x, int y) {
  NativeEvent ev;
  ev.kind = kind;
  ev.button = 1;
  ev.x = x;
  ev.y = y;
  ev.synthetic = true;
  return ev;
}

bool is_input(NativeEvent::Kind kind) {
  switch (kind) {
    case NativeEvent::Kind::ButtonDown:
    case NativeEvent::Kind::ButtonUp:
    case NativeEvent::Kind::Motion:
    case NativeEvent::Kind::KeyDown:
    case NativeEvent::Kind::KeyUp:
      return true;
    default:
      return false;
  }
}

}  // namespace

void post_synthetic_click(int x, int y) {
  {
    std::lock_guard<std::mutex> held(hooks().lock);
    hooks().synthetic.push_back(button(NativeEvent::Kind::ButtonDown, x, y));
    hooks().synthetic.push_back(button(NativeEvent::Kind::ButtonUp, x, y));
  }
  backend().wake();
}

void set_idle_observer(std::function<void()> observer) { hooks().observer = std::move(observer); }

void set_input_filter(std::function<bool(const NativeEvent&)> filter) {
  hooks().filter = std::move(filter);
}

bool take_synthetic_event(NativeEvent* event) {
  std::lock_guard<std::mutex> held(hooks().lock);
  if (hooks().synthetic.empty()) return false;
  *event = hooks().synthetic.front();
  hooks().synthetic.pop_front();
  return true;
}

bool synthetic_event_waiting() {
  std::lock_guard<std::mutex> held(hooks().lock);
  return !hooks().synthetic.empty();
}

bool input_passes(const NativeEvent& event) {
  if (!hooks().filter || !is_input(event.kind)) return true;
  // A copy, so that a filter may replace itself while it runs.
  const std::function<bool(const NativeEvent&)> filter = hooks().filter;
  return filter(event);
}

void observe_idle() {
  if (!hooks().observer) return;
  const std::function<void()> observer = hooks().observer;
  observer();
}

void drop_synthetic_events() {
  std::lock_guard<std::mutex> held(hooks().lock);
  hooks().synthetic.clear();
}

}  // namespace plat
