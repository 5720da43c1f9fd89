// The computer's stop at exit, registered by the session's first idle look:
// once, however many passes follow.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "app/session.h"
#include "gui/GUI_BOT.h"
#include "platform/headless/headless.h"
#include "platform/input_hooks.h"
#include "testing/fresh_program.h"

// Counts every exit handler the process registers (atexit comes here too),
// then hands it on to the C library.
namespace {
std::atomic<int> g_exit_handlers{0};
}  // namespace

extern "C" int __cxa_atexit(void (*func)(void*), void* arg, void* dso) {
  using Real = int (*)(void (*)(void*), void*, void*);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "__cxa_atexit"));
  g_exit_handlers++;
  return real(func, arg, dso);
}

namespace {

// Plays against the computer for many idle passes (clicks on the menu that
// choose nothing), then ends the process with a line saying how many exit
// handlers the passes after the first registered.
void PassesThenCount(int passes) {
  kxtest::ResetToProgramStart();
  plat::clear_input_hooks();
  app::Session session(app::Opponent{app::Colour::Red, 1, 7});
  session.start();
  int pass = 0;
  int after_first = 0;
  plat::headless::set_idle_handler([&] {
    if (++pass == 2) after_first = g_exit_handlers;
    if (pass < passes) {
      plat::headless::post_click(5, 5);
      return true;
    }
    std::fprintf(stderr, "%d more after %d passes\n", g_exit_handlers - after_first, passes - 2);
    std::fflush(stderr);
    std::_Exit(0);
  });
  WinMain(1, 0, "", plat::kShowNormal);
  std::_Exit(1);
}

TEST(SessionDeathTest, OneExitHandlerHoweverManyPasses) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(PassesThenCount(60), ::testing::ExitedWithCode(0), "^0 more after 58 passes\n");
}

}  // namespace
