// The keyboard cursor's walk: each row a start, the keys pressed and where
// the cursor ends, on the menu and on the board.
#include <string>

#include <gtest/gtest.h>

#include "keyboard/cursor.h"

namespace {

using keyboard::Direction;
using keyboard::Screen;

// Keys as letters: L left, R right, U up, D down.
int Walk(Screen screen, int from, const std::string& keys) {
  int at = from, last_cell = -1;
  for (char k : keys) {
    const Direction d = k == 'L'   ? Direction::Left
                        : k == 'R' ? Direction::Right
                        : k == 'U' ? Direction::Up
                                   : Direction::Down;
    const int next = keyboard::next_stop(screen, at, d, last_cell);
    if (screen == Screen::Board && at < keyboard::kBoardNew && next >= keyboard::kBoardNew)
      last_cell = at;
    at = next;
  }
  return at;
}

constexpr int kMap1 = 0, kMap2 = 1, kMap3 = 2, kMap4 = 3, kMap5 = 4, kMenuQuit = 5;

struct Case {
  const char* name;
  Screen screen;
  int from;
  const char* keys;
  int to;
};

using keyboard::cell_stop;
using keyboard::kBoardNew;
using keyboard::kBoardQuit;

const Case kCases[] = {
    {"menu: along the top row", Screen::Menu, kMap1, "RR", kMap3},
    {"menu: the top row's end stays", Screen::Menu, kMap3, "R", kMap3},
    {"menu: down to the lower row", Screen::Menu, kMap2, "D", kMap5},
    {"menu: Quit right of map 5", Screen::Menu, kMap4, "RR", kMenuQuit},
    {"menu: Quit below map 3", Screen::Menu, kMap3, "D", kMenuQuit},
    {"menu: back from Quit", Screen::Menu, kMenuQuit, "LU", kMap2},
    {"menu: edges stay", Screen::Menu, kMap1, "LU", kMap1},
    {"board: cell by cell", Screen::Board, cell_stop(1, 1), "RRDD", cell_stop(3, 3)},
    {"board: edges stay", Screen::Board, cell_stop(1, 1), "LU", cell_stop(1, 1)},
    {"board: the bottom edge stays", Screen::Board, cell_stop(4, 8), "D", cell_stop(4, 8)},
    {"board: New right of the last column", Screen::Board, cell_stop(8, 3), "R", kBoardNew},
    {"board: Quit below New", Screen::Board, cell_stop(8, 3), "RD", kBoardQuit},
    {"board: back to the cell left", Screen::Board, cell_stop(8, 3), "RDL", cell_stop(8, 3)},
    {"board: nothing right of the buttons", Screen::Board, kBoardNew, "R", kBoardNew},
    {"board: up from Quit is New", Screen::Board, kBoardQuit, "U", kBoardNew},
};

TEST(KeyboardCursor, ArrowsWalkTheStops) {
  for (const Case& c : kCases) EXPECT_EQ(Walk(c.screen, c.from, c.keys), c.to) << c.name;
}

// Where Enter clicks must be where the game's own hit tests take it: each
// stop's click point lies inside its frame, and the board's are the cells'
// centres.
TEST(KeyboardCursor, EveryStopClicksInsideItsFrame) {
  for (Screen screen : {Screen::Menu, Screen::Board}) {
    for (const keyboard::Stop& s : keyboard::stops(screen))
      EXPECT_TRUE(geometry::Contains(s.frame, s.click.x, s.click.y))
          << s.click.x << "," << s.click.y;
  }
  EXPECT_EQ(keyboard::stops(Screen::Menu).size(), 6u);
  EXPECT_EQ(keyboard::stops(Screen::Board).size(), 66u);
  const keyboard::Stop& c53 = keyboard::stops(Screen::Board)[cell_stop(5, 3)];
  EXPECT_EQ(c53.click.x, geometry::CellCentre(5, 3).x);
  EXPECT_EQ(c53.click.y, geometry::CellCentre(5, 3).y);
}

}  // namespace
