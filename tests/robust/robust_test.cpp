// Hostile input against the whole program on the headless backend: clicks at
// the ends of the 16-bit range and past it, floods of clicks while a wipe
// runs, windows of 1 by 1 and 8000 by 8000, a close in the middle of a pause,
// and a scripted game under valgrind. Each must end as the game's rules say,
// without a crash or a hang.
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/GAME.h"
#include "gui/GUI_BOT.h"
#include "gui/GUI_TOP.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/STRING.h"
#include "testing/fresh_program.h"

namespace {

using Step = std::function<void()>;

// Runs WinMain; each step runs when the program is idle after a pass. After
// the last step the window is closed. Returns WinMain's exit code.
int RunProgram(const std::vector<Step>& steps) {
  kxtest::ResetToProgramStart();
  return kxtest::RunSteps(steps);
}

void Click(int x, int y) { plat::headless::post_click(x, y); }
using kxtest::ClickCell;
void ClickMap(int m) {
  static const int kAt[6][2] = {{0, 0}, {225, 125}, {325, 125}, {425, 125}, {225, 225}, {325, 225}};
  Click(kAt[m][0], kAt[m][1]);
}

// What the screen shows in cell (c, r): '.' white, 'R' / 'B' a piece, 'r' a
// selected red piece, 'T' a target frame, '#' a rock, '?' anything else.
char CellOnScreen(int c, int r) {
  const plat::Colour border = plat::headless::pixel(40 * c + 13, 40 * r + 30);
  const plat::Colour middle = plat::headless::pixel(40 * c + 30, 40 * r + 30);
  if (border == WHITE && middle == WHITE) return '.';
  if (border == RED && middle == RED) return 'R';
  if (border == BLUE && middle == BLUE) return 'B';
  if (border == YELLOW && middle == RED) return 'r';
  if (border == YELLOW && middle == WHITE) return 'T';
  if (border == GRAY && middle == BLACK) return '#';
  return '?';
}

int Count(int code) {
  int n = 0;
  for (int c = 1; c <= 8; c++)
    for (int r = 1; r <= 8; r++)
      if (xs[c][r] == code) n++;
  return n;
}

// ---------------------------------------------------------------------------
// Clicks at the ends of the range. The window system hands a position over
// as two signed 16-bit halves, so a position past them arrives wrapped, and
// the game acts on the wrapped one: off the board it means cell (1, 1), where
// Red's first piece stands on map 1.

struct ExtremeClick {
  const char* what;
  int x, y;
  int turn_after;  // 1: Red's piece at (1, 1) selected; -4: the menu came up
  // Named by its description: gtest would otherwise print the padding bytes too.
  friend void PrintTo(const ExtremeClick& c, std::ostream* os) { *os << c.what; }
};

class ExtremeClicks : public ::testing::TestWithParam<ExtremeClick> {};

TEST_P(ExtremeClicks, TheGameActsOnTheWrappedPosition) {
  const ExtremeClick& c = GetParam();
  int seen_x = 0, seen_y = 0;
  RunProgram({[] { ClickMap(1); }, [&] { Click(c.x, c.y); },
              [&] {
                seen_x = GUI.LastX;
                seen_y = GUI.LastY;
              }});
  EXPECT_EQ(seen_x, static_cast<std::int16_t>(c.x));
  EXPECT_EQ(seen_y, static_cast<std::int16_t>(c.y));
  EXPECT_EQ(turn, c.turn_after);
  if (c.turn_after == 1) {
    EXPECT_EQ(xs2[1][1], kSelected);
    EXPECT_EQ(xs2[2][2], kTarget);
  }
  // Whatever the click, the board is the untouched map 1 layout.
  EXPECT_EQ(xs[1][1], kRed);
  EXPECT_EQ(xs[8][8], kBlue);
  EXPECT_EQ(Count(kRed) + Count(kBlue), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Range, ExtremeClicks,
    ::testing::Values(ExtremeClick{"most_negative", -32768, -32768, 1},
                      ExtremeClick{"most_positive", 32767, 32767, 1},
                      ExtremeClick{"mixed_ends", -32768, 32767, 1},
                      ExtremeClick{"past_the_top_wraps_negative", 32768, 40000, 1},
                      ExtremeClick{"wraps_onto_cell_1_1", 65536 + 70, 65536 + 70, 1},
                      ExtremeClick{"negative_wraps_onto_cell_1_1", -65536 + 70, -131072 + 70, 1},
                      ExtremeClick{"wraps_into_new", 65536 + 530, -65536 + 350, -4},
                      ExtremeClick{"int_limits", INT_MAX, INT_MIN, 1}),
    [](const ::testing::TestParamInfo<ExtremeClick>& test) {
      return std::string(test.param.what);
    });

// A position that wraps into the Quit area quits, as a click there would.
TEST(ExtremeClicksDeathTest, WrappingIntoQuitEndsWithStatusZero) {
  EXPECT_EXIT(RunProgram({[] { ClickMap(1); }, [] { Click(65536 + 530, 65536 + 390); }}),
              ::testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------------------
// Floods during a wipe. No message is handled while a pass pauses, so every
// click of the flood waits; afterwards each is recorded (or, after the end of
// a game, ignored) and one repaint follows, which acts on the last.

TEST(Flood, ClicksDuringTheMenuWipeAreServedAfterItWithOneRepaint) {
  constexpr int kClicks = 2000;
  bool posted = false;
  int paints_at_flood = -1;
  int paints_after = -1;
  int clicks_after = -1;
  kxtest::ResetToProgramStart();
  plat::headless::set_present_handler([&](const plat::Surface&) {
    if (posted) return;
    posted = true;
    paints_at_flood = plat::headless::paint_count();
    for (int k = 0; k < kClicks - 1; k++) Click(k * 37 % 700, k * 53 % 600);
    ClickMap(3);  // the last one counts
  });
  const int code = kxtest::RunSteps({[&] {
    paints_after = plat::headless::paint_count();
    clicks_after = GUI.NumClicks;
  }});

  EXPECT_EQ(code, 0);
  EXPECT_EQ(paints_at_flood, 0);  // posted inside the very first pass
  EXPECT_EQ(paints_after, 2);     // that pass, then one repaint for the whole flood
  EXPECT_EQ(clicks_after, kClicks);
  EXPECT_EQ(map, 3);
  EXPECT_EQ(turn, 0);
  EXPECT_EQ(xs[1][4], kRock);
}

// A board on which Red's step from (1, 1) to (2, 2) takes Blue's only piece.
void LastBluePieceNextTo22() {
  for (int c = 1; c <= 8; c++)
    for (int r = 1; r <= 8; r++) xs[c][r] = kEmpty;
  xs[1][1] = kRed;
  xs[3][3] = kBlue;
}

TEST(Flood, ClicksDuringTheEndWipeOnlyBringUpTheMenuEvenOnQuit) {
  bool ending = false;
  bool posted = false;
  int clicks_before = -1;
  int clicks_after = -1;
  std::vector<Step> steps = {
      [] { ClickMap(1); },
      [&] {
        LastBluePieceNextTo22();
        ClickCell(1, 1);
      },
      [&] {
        ending = true;
        clicks_before = GUI.NumClicks + 1;  // the move's own click
        ClickCell(2, 2);
      },
      [&] { clicks_after = GUI.NumClicks; },
  };
  kxtest::ResetToProgramStart();
  plat::headless::set_present_handler([&](const plat::Surface&) {
    // The first pause of the ending pass is the hold with the winner shown.
    if (!ending || posted || turn != -3) return;
    posted = true;
    for (int k = 0; k < 500; k++) Click(530, 390);  // Quit's place
    ClickMap(2);
  });
  const int code = kxtest::RunSteps(steps);

  EXPECT_TRUE(posted);
  EXPECT_EQ(code, 0);                      // closed by the run's end, not quit
  EXPECT_EQ(clicks_after, clicks_before);  // none of the flood was recorded
  EXPECT_EQ(turn, -4);                     // the menu, waiting for a map
  EXPECT_EQ(xs[2][2], kRed);               // the final board is still there
  EXPECT_EQ(xs[3][3], kRed);
}

// ---------------------------------------------------------------------------
// Window sizes. A window too small to show anything, and one far larger than
// the game, both leave the game as it was; back at a usual size the screen
// shows the board as it is.

struct Size {
  const char* what;
  int width, height;
  friend void PrintTo(const Size& s, std::ostream* os) { *os << s.what; }
};

class Sizes : public ::testing::TestWithParam<Size> {};

TEST_P(Sizes, TheGameGoesOnAndRedrawsWhole) {
  const Size& s = GetParam();
  int width_seen = -1, height_seen = -1;
  plat::Colour far_corner = 0;
  std::string cells_after;
  const int code = RunProgram({
      [] { ClickMap(2); },
      [] { ClickCell(1, 1); },  // Red selected, in the big window
      [&] { plat::headless::post_resize(s.width, s.height); },
      [&] {
        width_seen = plat::headless::surface().width;
        height_seen = plat::headless::surface().height;
        if (s.width > 0 && s.height > 0)
          far_corner = plat::headless::pixel(s.width - 1, s.height - 1);
        ClickCell(2, 2);  // Red steps, whatever the window shows
      },
      [] { plat::headless::post_resize(700, 610); },
      [&] {
        for (int r = 1; r <= 8; r++)
          for (int c = 1; c <= 8; c++) cells_after += CellOnScreen(c, r);
      },
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(width_seen, s.width);
  EXPECT_EQ(height_seen, s.height);
  if (s.width > 400 && s.height > 400) {
    EXPECT_EQ(far_corner, WHITE);
  }
  EXPECT_EQ(whogo, kBlue);
  EXPECT_EQ(turn, 0);
  EXPECT_EQ(cells_after,
            "R......."
            ".R......"
            "........"
            "...##..."
            "...##..."
            "........"
            "........"
            ".......B");
}

INSTANTIATE_TEST_SUITE_P(Extremes, Sizes,
                         ::testing::Values(Size{"one_by_one", 1, 1}, Size{"nothing", 0, 0},
                                           Size{"one_row", 8000, 1},
                                           Size{"eight_thousand", 8000, 8000}),
                         [](const ::testing::TestParamInfo<Size>& test) {
                           return std::string(test.param.what);
                         });

// ---------------------------------------------------------------------------
// Closing while a pass pauses: the pass finishes, then the window closes and
// WinMain returns 0; nothing is drawn after.

TEST(CloseDuringPause, ThePassFinishesThenTheProgramEndsWithZero) {
  bool closed = false;
  int paints_at_end = -1;
  kxtest::ResetToProgramStart();
  plat::headless::set_present_handler([&](const plat::Surface&) {
    if (closed) return;
    closed = true;
    plat::headless::post_close();
  });
  int idles = 0;
  plat::headless::set_idle_handler([&]() {
    idles++;
    return idles < 50;  // a close that never came would end the run here, and fail below
  });
  const int code = WinMain(1, 0, "", plat::kShowNormal);
  paints_at_end = plat::headless::paint_count();
  plat::headless::set_idle_handler(nullptr);
  plat::headless::set_present_handler(nullptr);

  EXPECT_EQ(code, 0);
  EXPECT_TRUE(closed);
  EXPECT_EQ(idles, 0);  // the close was waiting; nothing idled before it
  EXPECT_EQ(paints_at_end, 1);
  EXPECT_EQ(turn, -4);  // the menu pass ran to its end
  EXPECT_FALSE(plat::headless::window_open());
}

// ---------------------------------------------------------------------------
// substr with a length near the ends of int: "to the end" and "nothing", not
// an overflow.

TEST(StringBounds, SubstrWithLengthsNearTheIntLimits) {
  const String s("abcdef");
  struct Case {
    int pos, len;
    const char* expect;
  };
  // clang-format off
  const Case cases[] = {{2, INT_MAX, "cdef"}, {5, INT_MAX, "f"},     {0, INT_MAX, "abcdef"},
                        {-5, INT_MAX, "abcdef"}, {2, INT_MIN, ""},   {INT_MIN, 3, "abc"},
                        {INT_MAX, INT_MAX, ""},  {INT_MIN, INT_MIN, ""}};
  // clang-format on
  for (const Case& c : cases) {
    const String sub = s.substr(c.pos, c.len);
    EXPECT_STREQ(sub.c_str(), c.expect) << "substr(" << c.pos << ", " << c.len << ")";
    EXPECT_EQ(sub.length(), static_cast<int>(std::string(c.expect).size()));
  }
}

// ---------------------------------------------------------------------------
// A scripted game from the menu to its end and into the next game, run once
// more under valgrind's memcheck by the test below.

TEST(ScriptedGame, FromMenuToTheEndAndIntoTheNext) {
  // clang-format off
  const int code = RunProgram({
      [] { Click(620, 520); },  // a miss on the menu: redrawn
      [] { ClickMap(5); },
      [] { ClickCell(1, 1); }, [] { ClickCell(2, 1); },  // Red steps
      [] { ClickCell(8, 1); }, [] { ClickCell(6, 1); },  // Blue jumps
      [] { plat::headless::post_expose(); },
      [] { plat::headless::post_resize(300, 200); },
      [] { plat::headless::post_resize(900, 700); },
      [] {
        LastBluePieceNextTo22();
        ClickCell(1, 1);
      },
      [] { ClickCell(2, 2); },  // Red takes the last blue piece: the end
      [] { Click(1, 1); },      // the menu
      [] { ClickMap(2); },
      [] { ClickCell(8, 8); },  // Blue lost and moves first
  });
  // clang-format on
  EXPECT_EQ(code, 0);
  EXPECT_EQ(map, 2);
  EXPECT_EQ(whogo, kBlue);
  EXPECT_EQ(turn, 1);
  EXPECT_EQ(xs2[8][8], kSelected);
}

bool UnderSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}

TEST(Valgrind, TheScriptedGameHasNoLeakAndNoInvalidAccess) {
  if (std::getenv("KX_UNDER_VALGRIND")) GTEST_SKIP() << "already under valgrind";
  if (UnderSanitizer()) GTEST_SKIP() << "valgrind does not run sanitizer builds";
  if (std::system("command -v valgrind >/dev/null 2>&1") != 0) GTEST_SKIP() << "no valgrind";

  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = '\0';
  // Caches that fontconfig and FreeType keep until the process ends are
  // reachable, not lost; only lost memory and bad accesses count, except the
  // block fontconfig itself loses while it parses its configuration files.
  const std::string suppressions = "valgrind-robust.supp";
  if (FILE* f = std::fopen(suppressions.c_str(), "w")) {
    std::fputs(
        "{\n   fontconfig loses a block parsing its configuration\n   Memcheck:Leak\n"
        "   match-leak-kinds: definite,possible\n   fun:*alloc\n   ...\n"
        "   fun:XML_ParseBuffer\n}\n",
        f);
    std::fclose(f);
  }
  const std::string command =
      std::string(
          "KX_UNDER_VALGRIND=1 valgrind -q --error-exitcode=1 --leak-check=full "
          "--errors-for-leak-kinds=definite,possible --show-leak-kinds=definite,possible ") +
      "--suppressions=" + suppressions + " '" + self +
      "' --gtest_filter=ScriptedGame.* --gtest_brief=1 >/dev/null 2>valgrind.err";
  const int status = std::system(command.c_str());
  std::string report;
  if (FILE* f = std::fopen("valgrind.err", "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, f)) report += buf;
    std::fclose(f);
    std::remove("valgrind.err");
  }
  std::remove(suppressions.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << report;
  EXPECT_EQ(WEXITSTATUS(status), 0) << report;
}

}  // namespace
