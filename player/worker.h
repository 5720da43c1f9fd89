// What the computer player does away from the loop's turn: thinking, and
// clicks that are due later. On the desktop a thread of its own; in the
// browser a Web Worker thinks, and the page's one thread takes its answers
// and times the clicks while the loop is idle.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/engine.h"
#include "player/thinking.h"

namespace player {

class Worker {
 public:
  // Called from the worker (any thread): a complete thought, a click now due.
  struct Sink {
    std::function<void(std::uint64_t token, const engine::Move& move)> thought;
    std::function<void(std::uint64_t token, int x, int y)> click;
  };

  virtual ~Worker() = default;
  virtual void start(Sink sink) = 0;
  // Replaces whatever was being thought.
  virtual void think(const Job& job) = 0;
  // Replaces a click not yet due.
  virtual void click_later(int x, int y, double seconds, std::uint64_t token) = 0;
  // Stops the thought at once and forgets the click; neither reaches the sink.
  virtual void abandon() = 0;
  // On the loop thread at the end of every idle look (for a build without threads:
  // it hands on what has come in and what is due).
  virtual void run_while_idle() {}
  // Stops for good; the sink is never called after it returns.
  virtual void shutdown() = 0;
};

// The build's worker.
std::unique_ptr<Worker> make_worker(const Level& level);

}  // namespace player
