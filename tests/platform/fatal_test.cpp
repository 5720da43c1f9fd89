// Fatal ends: status 3, and the stop boxes only where a display is open.

#include <errno.h>  // program_invocation_short_name
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/ASSERT.h"
#include "tests/platform/window_fixture.h"

namespace {

using kxtest::WindowFixture;

class FatalEnds : public WindowFixture {
 protected:
  static std::string box(const std::string& text) {
    return "box: " + std::string(program_invocation_short_name) + ": " + text + "\n";
  }
};

// The line of the failing check below, as the report gives it.
constexpr int kAssertLine = __LINE__ + 3;
[[noreturn]] void fail_a_check() {
  const int zero = 0;
  KX_ASSERT(zero == 1);
  std::abort();  // not reached: the check ends the program
}

TEST_F(FatalEnds, AFailedAssertionWithAWindowShowsBothBoxesAndExits3) {
  const std::string report = "Assertion failed: zero == 1, file fatal_test.cpp, line " +
                             std::to_string(kAssertLine);
  EXPECT_EXIT(
      {
        open();
        plat::install_fatal_ends();
        fail_a_check();
      },
      testing::ExitedWithCode(3), "^" + report + "\n" + box(report) + box("Program Aborted") + "$");
}

TEST_F(FatalEnds, AnAbortWithAWindowShowsTheAbortBoxAndExits3) {
  EXPECT_EXIT(
      {
        open();
        plat::install_fatal_ends();
        std::abort();
      },
      testing::ExitedWithCode(3), "^" + box("Program Aborted") + "$");
}

TEST_F(FatalEnds, WithoutADisplayOnlyTheLineIsWritten) {
  const std::string report = "Assertion failed: zero == 1, file fatal_test.cpp, line " +
                             std::to_string(kAssertLine);
  EXPECT_EXIT(
      {
        plat::screen_width();  // connected, but no window: still no display to show boxes on
        plat::install_fatal_ends();
        fail_a_check();
      },
      testing::ExitedWithCode(3), "^" + report + "\n$");
}

}  // namespace
