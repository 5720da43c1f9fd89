// The keyboard cursor's model: the stops of each screen (the map squares and
// Quit on the menu; the 64 cells, New and Quit beside the board) and how the
// arrow keys move between them. Pure: no platform, no game state; the glue in
// keyboard/keyboard.cpp says which screen shows and where the cursor clicks.
#pragma once

#include <vector>

#include "game/GEOMETRY.h"

namespace keyboard {

enum class Screen { Menu, Board };
enum class Direction { Left, Right, Up, Down };

struct Stop {
  geometry::Box frame;    // what the cursor outlines
  geometry::Point click;  // where Enter clicks: a pixel every screen's hit test counts
};

// The stops of a screen, in reading order: the menu's five squares then Quit;
// the board's cells row by row, then New and Quit.
const std::vector<Stop>& stops(Screen screen);

// The stop a screen's cursor starts on: map 1, or the board's top-left cell.
int first_stop(Screen screen);

// The stop one arrow press away from `from`; `from` itself at an edge. On the
// board the arrows walk the cells; right of the last column are New and then,
// below it, Quit; left from either goes back to the cell last left.
int next_stop(Screen screen, int from, Direction direction, int last_cell = -1);

constexpr int kBoardNew = geometry::kCells * geometry::kCells;
constexpr int kBoardQuit = kBoardNew + 1;

// The board stop of cell (c, r), c and r from 1 to 8.
constexpr int cell_stop(int c, int r) { return (r - 1) * geometry::kCells + (c - 1); }

}  // namespace keyboard
