// The move rules: layouts, the clicked cell, re-selection, the move with its
// conversions, and the selection with its marked targets.
#include <cstdlib>

#include "game/GAME.h"
#include "game/STEPS.h"

namespace {

bool OnBoard(int c, int r) { return c >= 1 && c <= 8 && r >= 1 && r <= 8; }

int Abs(int v) { return v < 0 ? -v : v; }

// Moves the selected piece (xx, yy) to the empty cell (i, ii) if the rules
// accept it; a refused move changes nothing.
void TryMove(int i, int ii) {
  int dc = i - xx;
  int dr = ii - yy;
  bool step = Abs(dc) <= 1 && Abs(dr) <= 1 && !(dc == 0 && dr == 0);
  bool jump = (Abs(dc) == 2 && dr == 0) || (dc == 0 && Abs(dr) == 2);

  // The jumped cell lies one cell from the target toward the origin.
  int rock = 0;
  if (Abs(dc) == 2 && dr == 0 && xs[i - dc / 2][ii] == kRock) rock = 1;
  if (dc == 0 && Abs(dr) == 2 && xs[i][ii - dr / 2] == kRock) rock = 1;
  if (rock != 0 || !(step || jump)) return;

  // A step copies the piece, a jump moves it.
  xs[xx][yy] = kEmpty;
  if (step) xs[xx][yy] = type;
  xs[i][ii] = type;

  // Left, above left, above right, below left, below right, above, right, below.
  static const int kAround[8][2] = {{-1, 0}, {-1, -1}, {1, -1}, {-1, 1},
                                    {1, 1},  {0, -1},  {1, 0},  {0, 1}};
  for (const auto& d : kAround) {
    int c = i + d[0];
    int r = ii + d[1];
    if (OnBoard(c, r) && (xs[c][r] == kRed || xs[c][r] == kBlue)) xs[c][r] = type;
  }

  type = 0;
  turn = 2;
  whogo = OtherPlayer(whogo);
}

void MarkIfEmpty(int c, int r) {
  if (xs[c][r] == kEmpty) xs2[c][r] = kTarget;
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
  int i = GridIndex(lastX);
  int ii = GridIndex(lastY);
  // Quit works in every phase of the board, also while a piece is selected.
  if ((i == 12 || i == 13) && ii == 9) std::exit(0);
  // Anything off the board acts on the top-left cell.
  if (i > 8 || i < 1 || ii > 8 || ii < 1) {
    i = 1;
    ii = 1;
  }
  *ci = i;
  *cii = ii;

  if (xs[i][ii] == whogo && turn == 1) {
    xx = i;
    yy = ii;
    turn = 0;
  }
  if (turn == 1 && xs[i][ii] == kEmpty) TryMove(i, ii);
}

void SelectAndMark(int i, int ii) {
  turn = 1;
  xx = i;
  yy = ii;
  type = xs[i][ii];
  xs2[xx][yy] = kSelected;

  // Jumps, each only over a cell that is not a rock.
  if (i > 2 && xs[i - 1][ii] != kRock) MarkIfEmpty(i - 2, ii);
  if (i < 7 && xs[i + 1][ii] != kRock) MarkIfEmpty(i + 2, ii);
  if (ii > 2 && xs[i][ii - 1] != kRock) MarkIfEmpty(i, ii - 2);
  if (ii < 7 && xs[i][ii + 1] != kRock) MarkIfEmpty(i, ii + 2);

  // Steps.
  if (i > 1) MarkIfEmpty(i - 1, ii);
  if (i > 1 && ii > 1) MarkIfEmpty(i - 1, ii - 1);
  if (i < 8 && ii > 1) MarkIfEmpty(i + 1, ii - 1);
  if (i > 1 && ii < 8) MarkIfEmpty(i - 1, ii + 1);
  if (i < 8 && ii < 8) MarkIfEmpty(i + 1, ii + 1);
  if (ii > 1) MarkIfEmpty(i, ii - 1);
  if (i < 8) MarkIfEmpty(i + 1, ii);
  if (ii < 8) MarkIfEmpty(i, ii + 1);
}
