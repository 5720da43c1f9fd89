// The page's game: the opponent from its address, and a change from the
// page's control, which plays from the next round (at once on the menu).
#include <emscripten.h>

#include "app/play.h"
#include "app/session.h"
#include "gui/GUI_BOT.h"
#include "narration/page.h"
#include "platform/platform.h"

namespace app {
namespace {

Session* g_session = nullptr;

}  // namespace

int Play(const Options& options, const std::string& /*program*/) {
  Session session(Opponent{options.computer, options.level, options.seed});
  session.Start();
  narration::Install();
  g_session = &session;
  const int code = WinMain(1, 0, "", plat::kShowNormal);
  g_session = nullptr;
  session.Stop();
  return code;
}

}  // namespace app

// The page's control: computer 0 for two players, 1 for Blue, 2 for Red.
extern "C" EMSCRIPTEN_KEEPALIVE void kx_choose_opponent(int computer, int level) {
  if (!app::g_session || level < app::kLowestLevel || level > app::kHighestLevel) return;
  app::Opponent next = app::g_session->chosen();
  next.computer.reset();
  if (computer == 1) next.computer = app::Colour::Blue;
  if (computer == 2) next.computer = app::Colour::Red;
  next.level = level;
  app::g_session->Choose(next);
}
