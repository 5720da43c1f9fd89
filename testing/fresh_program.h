// Puts a headless run of the whole program back where a fresh process starts:
// a new screen and platform state, the game's globals at their start values,
// a new game object and a new drawing state. Shared by the tests, the
// benchmarks, the tools and the fuzz targets, which run many programs in one
// process; a scripted run of it; and the clicks of a game in mid-play.
#pragma once

#include <functional>
#include <vector>

namespace kxtest {

void ResetToProgramStart();

// Runs WinMain; each step runs when the program is idle after a pass, and
// after the last one the window is closed. Leaves no handler behind. Returns
// WinMain's exit code.
int RunSteps(const std::vector<std::function<void()>>& steps);

// A left click in the middle of cell (c, r).
void ClickCell(int c, int r);

struct Cell {
  int c, r;
};

// After map 2 (the central rocks) is chosen: a few moves each, ending with a
// Red piece selected and its targets marked, the busiest board screen there
// is short of a full board.
const std::vector<Cell>& MidGameCells();

}  // namespace kxtest
