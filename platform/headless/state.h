// The headless backend's memory: shared by the backend itself and by the
// controls that tests use to drive it.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless.h"

namespace plat::headless {

struct State {
  int screen_width = 1024;
  int screen_height = 768;
  bool window_open = false;
  bool close_sent = false;  // the idle close is offered once per window
  int windowed_width = 0;   // the client size before full screen
  int windowed_height = 0;
  std::deque<NativeEvent> events;
  std::function<bool()> idle;
  std::vector<BoxRecord> boxes;
  std::deque<int> answers;
  bool paced = false;
  bool counted = true;
  std::function<void(const Surface&)> present;
};

State& state();

// Wakes come from other threads, so they live apart from State, under a lock.
struct Wakes {
  std::mutex lock;
  std::condition_variable changed;
  bool pending = false;
};
Wakes& wakes();
// Takes a pending wake; false when there is none.
bool take_wake();

}  // namespace plat::headless
