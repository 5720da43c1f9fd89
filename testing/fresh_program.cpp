/*
 * Drives whole runs of the program inside one process: it resets the headless platform and the
 * game's globals, feeds WinMain a list of steps through the idle handler, and posts clicks at cell
 * centres. A caller resets first, since RunSteps itself resets nothing.
 */
#include "testing/fresh_program.h"

#include <cstddef>

#include "game/GAME.h"
#include "game/GEOMETRY.h"
#include "gui/GUI_BOT.h"
#include "gui/GUI_TOP.h"
#include "platform/headless/headless.h"

namespace kxtest {

void ResetToProgramStart() {
  plat::headless::reset();
  ResetGame();
  gui_out = MyGuiWindow();
}

int RunSteps(const std::vector<std::function<void()>>& steps) {
  std::size_t next = 0;
  plat::headless::set_idle_handler([&steps, &next]() {
    if (next >= steps.size()) return false;
    steps[next++]();
    return true;
  });
  const int code = WinMain(1, 0, "", plat::kShowNormal);
  // The idle handler refers to this call's steps and next, so it must not outlive the call.
  plat::headless::set_idle_handler(nullptr);
  plat::headless::set_present_handler(nullptr);
  return code;
}

void ClickCell(int c, int r) {
  const geometry::Point centre = geometry::CellCentre(c, r);
  plat::headless::post_click(centre.x, centre.y);
}

const std::vector<Cell>& MidGameCells() {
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
