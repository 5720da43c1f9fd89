// The move rules: layouts, the clicked cell, re-selection, the move with its
// conversions, and the selection with its marked targets.
#include <cstdlib>

#include "game/GAME.h"
#include "game/GEOMETRY.h"
#include "game/REACH.h"
#include "game/STEPS.h"

namespace {

// Moves the selected piece (xx, yy) to the empty cell (i, ii) if the rules
// accept it; a refused move changes nothing.
void TryMove(int i, int ii) {
  if (!CanReach(xs, xx, yy, i, ii)) return;

  xs[xx][yy] = IsStep({i - xx, ii - yy}) ? type : kEmpty;
  xs[i][ii] = type;

  // Every piece next to the arrival cell takes the mover's colour.
  for (const Offset& d : kReach) {
    if (!IsStep(d)) continue;
    const int c = i + d.dc;
    const int r = ii + d.dr;
    if (geometry::OnBoard(c, r) && (xs[c][r] == kRed || xs[c][r] == kBlue)) xs[c][r] = type;
  }

  type = 0;
  turn = kMoved;
  whogo = OtherPlayer(whogo);
}

}  // namespace

void PlaceLayout() {
  xs[1][1] = kRed;
  xs[8][8] = kBlue;
  switch (map) {
    case 2:
      xs[4][4] = xs[4][5] = xs[5][4] = xs[5][5] = kRock;
      break;
    case 3:
      xs[1][4] = xs[8][5] = xs[5][1] = xs[4][8] = kRock;
      break;
    case 4:
    case 5:
      xs[8][8] = kRed;
      xs[1][8] = kBlue;
      xs[8][1] = kBlue;
      if (map == 5) {
        xs[2][2] = xs[3][3] = xs[6][3] = xs[7][2] = kRock;
        xs[2][7] = xs[3][6] = xs[6][6] = xs[7][7] = kRock;
      }
      break;
    default:  // map 1, and 0 before the first choice
      break;
  }
}

void HandleBoardClick(int lastX, int lastY, int* ci, int* cii) {
  // Quit works in every phase of the board, also while a piece is selected.
  if (geometry::Contains(geometry::kQuitButton.area, lastX, lastY)) std::exit(0);
  int i = geometry::GridIndex(lastX);
  int ii = geometry::GridIndex(lastY);
  // Anything off the board acts on the top-left cell.
  if (!geometry::OnBoard(i, ii)) {
    i = 1;
    ii = 1;
  }
  *ci = i;
  *cii = ii;

  if (xs[i][ii] == whogo && turn == kPieceSelected) {
    xx = i;
    yy = ii;
    turn = kAwaitingSelection;
  }
  if (turn == kPieceSelected && xs[i][ii] == kEmpty) TryMove(i, ii);
}

void SelectAndMark(int i, int ii) {
  turn = kPieceSelected;
  xx = i;
  yy = ii;
  type = xs[i][ii];
  xs2[xx][yy] = kSelected;
  for (const Offset& d : kReach)
    if (CanReach(xs, i, ii, i + d.dc, ii + d.dr)) xs2[i + d.dc][ii + d.dr] = kTarget;
}
