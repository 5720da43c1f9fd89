// The session's hooks are the computer's: one observer and one filter that
// stay installed for the run and call whichever computer plays now, so that
// a change of opponent, made inside an idle look, never leaves a hook of a
// computer that is gone.
#include "app/session.h"

#include <cstdlib>

#include "game/GAME.h"
#include "platform/input_hooks.h"
#include "platform/presentation.h"

namespace app {
namespace {

// Quit ends the process from inside a paint, through exit: the worker must
// be stopped before the platform's statics go. exit runs the handlers
// registered after those statics were built first, so this one is registered
// with the first look at the game, once the window exists.
Session* g_running = nullptr;

void StopAtExit() {
  if (g_running) g_running->Stop();
  g_running = nullptr;
}

std::unique_ptr<player::ComputerPlayer> MakeComputer(const Opponent& o) {
  if (!o.computer) return nullptr;
  const engine::Side side = *o.computer == Colour::Blue ? engine::Side::Blue : engine::Side::Red;
  player::Level level;
  level.level = o.level;
  level.seed = o.seed;
  return std::make_unique<player::ComputerPlayer>(side, player::MakeWorker(level));
}

}  // namespace

std::string TitleFor(const Opponent& o) {
  if (!o.computer) return "";
  const char* you = *o.computer == Colour::Blue ? "Red" : "Blue";
  return std::string("Kestrate X - you play ") + you + " against the computer, level " +
         std::to_string(o.level);
}

Session::Session(const Opponent& first) : playing_(first), computer_(MakeComputer(first)) {}

Session::~Session() {
  Stop();
  if (g_running == this) g_running = nullptr;
}

void Session::Start() {
  if (started_) return;
  started_ = true;
  g_running = this;
  bool registered = false;
  plat::add_idle_observer([this, registered]() mutable {
    if (!registered) {
      registered = true;
      std::atexit(StopAtExit);
    }
    OnIdle();
  });
  plat::add_input_filter(
      [this](const plat::NativeEvent& event) { return !computer_ || computer_->Passes(event); });
}

void Session::Stop() {
  if (computer_) computer_->Uninstall();
}

void Session::Choose(const Opponent& next) {
  if (next == chosen()) return;
  if (next == playing_) {
    chosen_.reset();
  } else {
    chosen_ = next;
  }
}

void Session::OnIdle() {
  // The menu screen is between rounds: a waiting choice starts there.
  if (chosen_ && turn == kChoosingMap) {
    const Opponent next = *chosen_;
    chosen_.reset();
    Switch(next);
  }
  plat::set_window_title(TitleFor(playing_));
  if (computer_) computer_->OnIdle();
}

void Session::Switch(const Opponent& next) {
  if (computer_) computer_->Uninstall();
  computer_ = MakeComputer(next);
  playing_ = next;
}

}  // namespace app
