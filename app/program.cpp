// The program around the game: options first, then WinMain. Without options
// nothing is added to the game, no hook and no thread.

#include "app/program.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/options.h"
#include "gui/GUI_BOT.h"
#include "platform/display_scale.h"
#include "platform/input_hooks.h"
#include "platform/platform.h"
#include "player/computer_player.h"

namespace app {
namespace {

// Quit ends the process from inside a paint, through exit: the worker must
// be stopped before the platform's statics go. exit runs the handlers
// registered after those statics were built first, so this one is registered
// with the first look at the game, once the window exists.
player::ComputerPlayer* g_running = nullptr;

void stop_at_exit() {
  if (g_running) g_running->uninstall();
  g_running = nullptr;
}

// The first idle look registers StopAtExit.
class AtExitOnFirstLook {
 public:
  void operator()() {
    if (!registered_) {
      registered_ = true;
      std::atexit(stop_at_exit);
    }
  }

 private:
  bool registered_ = false;
};

std::string program_name(char** argv) {
  const std::string given = argv && argv[0] ? argv[0] : "";
  const std::size_t slash = given.rfind('/');
  const std::string base = slash == std::string::npos ? given : given.substr(slash + 1);
  return base.empty() ? "kestrate" : base;
}

}  // namespace

int run_program(int argc, char** argv) {
  const CommandLine line = parse_command_line(argc, argv);
  const std::string name = program_name(argv);
  switch (line.action) {
    case CommandLine::Action::Help:
      std::fputs(usage(name).c_str(), stdout);
      return 0;
    case CommandLine::Action::Version:
      std::fputs(version_line().c_str(), stdout);
      return 0;
    case CommandLine::Action::Error:
      std::fprintf(stderr, "%s: %s\n%s", name.c_str(), line.error.c_str(), usage(name).c_str());
      return 2;
    case CommandLine::Action::Play:
      break;
  }
  if (line.options.scale) plat::force_display_scale(*line.options.scale);
  // One instance per process, none before it.
  if (!line.options.computer) return WinMain(1, 0, "", plat::kShowNormal);

  const engine::Side side = *line.options.computer == Colour::Blue ? engine::Side::Blue
                                                                   : engine::Side::Red;
  player::Level level;
  level.level = line.options.level;
  level.seed = line.options.seed;
  auto computer = std::make_unique<player::ComputerPlayer>(side, player::make_worker(level));
  // Before the player's own look, which may start a thought.
  plat::add_idle_observer(AtExitOnFirstLook());
  computer->install();
  g_running = computer.get();
  const int code = WinMain(1, 0, "", plat::kShowNormal);
  stop_at_exit();
  return code;
}

}  // namespace app
