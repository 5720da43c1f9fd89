// Puts a headless run of the whole program back where a fresh process starts:
// a new screen and platform state, the game's globals at their start values,
// a new game object and a new drawing state. Shared by the tests, the
// benchmarks and the fuzz targets, which run many programs in one process;
// a scripted run of it; and the clicks of a game in mid-play.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "game/GAME.h"
#include "gui/GUI_BOT.h"
#include "gui/GUI_TOP.h"
#include "platform/headless/headless.h"

namespace kxtest {

inline void ResetToProgramStart() {
  plat::headless::reset();
  for (int c = 0; c <= 8; c++)
    for (int r = 0; r <= 8; r++) {
      xs[c][r] = 0;
      xs2[c][r] = 0;
    }
  map = 0;
  turn = -3;
  xx = 0;
  yy = 0;
  type = 0;
  whogo = 1;
  GUI = GuiClass();
  gui_out = MyGuiWindow();
}

// Runs WinMain; each step runs when the program is idle after a pass, and
// after the last one the window is closed. Leaves no handler behind. Returns
// WinMain's exit code.
inline int RunSteps(const std::vector<std::function<void()>>& steps) {
  std::size_t next = 0;
  plat::headless::set_idle_handler([&steps, &next]() {
    if (next >= steps.size()) return false;
    steps[next++]();
    return true;
  });
  const int code = WinMain(1, 0, "", plat::kShowNormal);
  plat::headless::set_idle_handler(nullptr);
  plat::headless::set_present_handler(nullptr);
  return code;
}

// A left click in the middle of cell (c, r).
inline void ClickCell(int c, int r) { plat::headless::post_click(40 * c + 30, 40 * r + 30); }

struct Cell {
  int c, r;
};

// After map 2 (the central rocks) is chosen: a few moves each, ending with a
// Red piece selected and its targets marked, the busiest board screen there
// is short of a full board.
inline const std::vector<Cell>& MidGameCells() {
  static const std::vector<Cell> cells = {
      {1, 1}, {2, 2},  // Red steps
      {8, 8}, {7, 7},  // Blue steps
      {2, 2}, {2, 4},  // Red jumps
      {7, 7}, {6, 6},  // Blue steps
      {2, 4}, {3, 5},  // Red steps
      {6, 6}, {6, 4},  // Blue jumps
      {3, 5},          // Red selects
  };
  return cells;
}

}  // namespace kxtest
