// Reading the game's globals into an engine position, and the game's pixel
// geometry: cell (c, r) spans x from 40c + 10 to 40c + 49, and a pixel's
// column or row is (p - 50) / 40 + 1, truncated toward zero, as the game
// computes it.

#include "player/game_view.h"

#include "game/GAME.h"

namespace player {
namespace {

int GridIndex(int p) { return (p - 50) / 40 + 1; }

bool InButtonColumn(int x) { return GridIndex(x) == 12 || GridIndex(x) == 13; }

}  // namespace

GameView ReadGame() {
  GameView view;
  view.turn = turn;
  view.to_move = whogo == kBlue ? engine::Side::Blue : engine::Side::Red;
  view.position.to_move = view.to_move;
  for (int c = 1; c <= 8; c++)
    for (int r = 1; r <= 8; r++) {
      const std::uint64_t bit = std::uint64_t{1} << engine::cell(c, r);
      if (xs[c][r] == kRed) view.position.red |= bit;
      if (xs[c][r] == kBlue) view.position.blue |= bit;
      if (xs[c][r] == kRock) view.position.rocks |= bit;
    }
  if (turn == kPieceSelected && xx >= 1 && xx <= 8 && yy >= 1 && yy <= 8) {
    view.selected = engine::cell(xx, yy);
  }
  view.blocked = check(xs, whogo) == 0;
  view.map = map;
  return view;
}

Point CellCentre(int index) {
  const int c = index % 8 + 1;
  const int r = index / 8 + 1;
  return Point{40 * c + 30, 40 * r + 30};
}

bool InNewArea(int x, int y) { return InButtonColumn(x) && GridIndex(y) == 8; }
bool InQuitArea(int x, int y) { return InButtonColumn(x) && GridIndex(y) == 9; }

}  // namespace player
