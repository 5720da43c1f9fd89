// The computer player's plan, kept on the loop thread and checked afresh
// against the game after every pass: whatever the game shows decides the next
// click, so a repaint, New or a dropped click can never make it click into
// another state than the one it planned for.

#include "player/computer_player.h"

#include <utility>

#include "platform/input_hooks.h"

namespace player {

ComputerPlayer::ComputerPlayer(engine::Side side, std::unique_ptr<Worker> worker)
    : side_(side), worker_(std::move(worker)) {
  Worker::Sink sink;
  sink.thought = [this](std::uint64_t token, const engine::Move& move) { Thought(token, move); };
  sink.click = [this](std::uint64_t token, int x, int y) { ClickDue(token, x, y); };
  worker_->Start(std::move(sink));
}

ComputerPlayer::~ComputerPlayer() { Uninstall(); }

void ComputerPlayer::Install() {
  installed_ = true;
  observer_ = plat::add_idle_observer([this] { OnIdle(); });
  filter_ =
      plat::add_input_filter([this](const plat::NativeEvent& event) { return Passes(event); });
}

void ComputerPlayer::Uninstall() {
  if (installed_) {
    plat::remove_input_hook(observer_);
    plat::remove_input_hook(filter_);
    installed_ = false;
  }
  // Without lock_: the worker may be waiting for it to hand in a result.
  if (worker_) worker_->Shutdown();
}

void ComputerPlayer::OnIdle() {
  const GameView view = ReadGame();
  {
    std::lock_guard<std::mutex> held(lock_);
    if (!OwnPhase(view.turn)) {
      Reset();  // the menu is the person's
      history_.clear();
    } else if (view.blocked) {
      // Either side: each click outside the board is one more pass of the fill.
      if (planned_ || move_) Reset();
      if (!click_scheduled_ && expected_.empty()) {
        active_ = true;
        click_scheduled_ = true;
        worker_->ClickLater(geometry::kOutsideBoard.x, geometry::kOutsideBoard.y,
                            kBlockedClickInterval, token_);
      }
    } else if (view.to_move != side_) {
      Reset();
    } else {
      PlayMove(view);
    }
    if (OwnPhase(view.turn)) Remember(view.position);
  }
  worker_->RunWhileIdle();
}

void ComputerPlayer::PlayMove(const GameView& view) {
  if (!planned_ || *planned_ != view.position) {
    Reset();
    active_ = true;
    planned_ = view.position;
    Job job;
    job.position = view.position;
    job.history = history_;  // the positions before this one
    job.token = token_;
    worker_->Think(job);
    return;
  }
  if (!move_ || move_->none() || !expected_.empty() || click_scheduled_) {
    return;  // thinking, stuck without a move, or a click on its way
  }
  if (view.selected == move_->from) {
    const Point target = CellCentre(move_->to);
    click_scheduled_ = true;
    worker_->ClickLater(target.x, target.y, kSelectionPause, token_);
  } else {
    PostExpected(CellCentre(move_->from));
  }
}

bool ComputerPlayer::Passes(const plat::NativeEvent& event) {
  const bool button = event.kind == plat::NativeEvent::Kind::ButtonDown ||
                      event.kind == plat::NativeEvent::Kind::ButtonUp;
  if (!button) return true;
  std::lock_guard<std::mutex> held(lock_);
  if (event.synthetic) {
    // Only what this plan posted, in order; anything older is stale.
    if (expected_.empty() || !(expected_.front() == Point{event.x, event.y}) || event.button != 1) {
      return false;
    }
    if (event.kind == plat::NativeEvent::Kind::ButtonUp) expected_.pop_front();
    return true;
  }
  const GameView view = ReadGame();
  const bool computer_to_move = OwnPhase(view.turn) && view.to_move == side_;
  if (InNewArea(event.x, event.y)) {
    if (event.kind == plat::NativeEvent::Kind::ButtonUp && event.button == 1) Reset();
    return true;
  }
  return !computer_to_move || InQuitArea(event.x, event.y);
}

void ComputerPlayer::Thought(std::uint64_t token, const engine::Move& move) {
  std::lock_guard<std::mutex> held(lock_);
  if (token != token_ || !planned_) return;
  move_ = move;
  if (!move.none()) PostExpected(CellCentre(move.from));
}

void ComputerPlayer::ClickDue(std::uint64_t token, int x, int y) {
  std::lock_guard<std::mutex> held(lock_);
  if (token != token_ || !click_scheduled_) return;
  click_scheduled_ = false;
  PostExpected(Point{x, y});
}

void ComputerPlayer::Remember(const engine::Position& position) {
  if (history_.empty() || history_.back() != position) history_.push_back(position);
}

void ComputerPlayer::PostExpected(Point at) {
  expected_.push_back(at);
  plat::post_synthetic_click(at.x, at.y);
}

void ComputerPlayer::Reset() {
  if (!active_) return;
  active_ = false;
  ++token_;
  planned_.reset();
  move_.reset();
  click_scheduled_ = false;
  expected_.clear();
  worker_->Abandon();
}

}  // namespace player
