// Puts a headless run of the whole program back where a fresh process starts:
// a new screen and platform state, the game's globals at their start values,
// a new game object and a new drawing state. Shared by the tests, the
// benchmarks and the fuzz targets, which run many programs in one process.
#pragma once

#include "game/GAME.h"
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

}  // namespace kxtest
