// What the computer player reads of the game, on the loop thread after a
// pass, and where it clicks: the game's own state and pixel geometry, seen
// from outside the game.
#pragma once

#include "engine/engine.h"

namespace player {

// The phases of `turn` the player acts in; the others (menu due, choosing a
// map) belong to the person.
constexpr int kAwaitingSelection = 0;
constexpr int kPieceSelected = 1;

struct GameView {
  int turn = 0;
  engine::Side to_move = engine::Side::Red;
  engine::Position position;
  int selected = -1;     // the selected piece's cell index while turn is kPieceSelected
  bool blocked = false;  // the player to move has no empty cell within reach
  int map = 0;           // the layout last chosen on the menu (0 before the first)
};

GameView ReadGame();

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }
};

// The middle of the cell with index 0..63 ((c - 1) + 8 (r - 1)).
Point CellCentre(int index);
// Right of the board, below the scores and clear of every control: on the
// board stage a click there acts as the game's click outside the board.
constexpr Point kOutsideBoard{600, 500};
// The game's New and Quit areas (a click's column and row by the game's grid index).
bool InNewArea(int x, int y);
bool InQuitArea(int x, int y);

// The pace of the clicks a seat makes for a player who is not at the screen:
// the pause between the piece and its target, as long as a step of the
// wipes, and the clicks that run a blocked player's fill.
constexpr double kSelectionPause = 0.4;
constexpr double kBlockedClickInterval = 0.1;

}  // namespace player
