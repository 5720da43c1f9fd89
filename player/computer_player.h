// The computer as one of the two players. After every pass it reads the
// game; when its side is to move it thinks on its worker and then makes the
// two clicks a person would make, its piece and, after a pause in which the
// selection shows, the target, through the platform's input queue. While a
// player is blocked it clicks outside the board about ten times a second, so
// that the fill runs to its end. It never acts on the menu. While it is to
// move, the person's clicks other than New and Quit are dropped.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/engine.h"
#include "platform/backend.h"
#include "platform/input_hooks.h"
#include "player/game_view.h"
#include "player/seat_clicks.h"
#include "player/worker.h"

namespace player {

class ComputerPlayer {
 public:
  ComputerPlayer(engine::Side side, std::unique_ptr<Worker> worker);
  ~ComputerPlayer();

  // Installs the platform's idle observer and input filter; Uninstall removes
  // them and stops the worker (also safe at exit, from any state).
  void install();
  void uninstall();

  // The two hooks, on the loop thread.
  void on_idle();
  bool passes(const plat::NativeEvent& event);

 private:
  void thought(std::uint64_t token, const engine::Move& move);
  void click_due(std::uint64_t token, int x, int y);
  void play_move(const GameView& view);
  void remember(const engine::Position& position);  // with lock_ held
  void reset();                                     // with lock_ held

  const engine::Side side_;
  std::unique_ptr<Worker> worker_;
  SeatHooks hooks_;

  std::mutex lock_;          // the worker's calls meet the loop's here
  std::uint64_t token_ = 1;  // names the current plan; results of older ones are dropped
  bool active_ = false;      // a plan or a click is under way
  std::optional<engine::Position> planned_;
  std::vector<engine::Position> history_;  // this game's positions so far, for repetitions
  std::optional<engine::Move> move_;
  bool click_scheduled_ = false;  // a click waits on the worker's clock
  PostedClicks expected_;         // synthetic clicks posted and not yet passed
};

}  // namespace player
