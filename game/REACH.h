// The reach of a piece: the twelve cells a move can go to, and the one test
// of whether a piece can go to a cell. The move itself, the marking of its
// targets and the mobility check all ask it, so the three cannot disagree.
#pragma once

#include "support/MATRIX.h"

struct Offset {
  int dc;  // columns, toward the right
  int dr;  // rows, downward
};

// The four jumps along the piece's row and column, then the eight steps
// around it: left, above left, above right, below left, below right, above,
// right, below. Targets are marked in this order.
constexpr Offset kReach[12] = {{-2, 0}, {2, 0},  {0, -2}, {0, 2},  {-1, 0}, {-1, -1},
                               {1, -1}, {-1, 1}, {1, 1},  {0, -1}, {1, 0},  {0, 1}};

// A step copies the piece, a jump moves it.
constexpr bool IsStep(Offset d) { return d.dc >= -1 && d.dc <= 1 && d.dr >= -1 && d.dr <= 1; }

// Whether the piece on (c, r) of `board` can move to (tc, tr): the target is
// within its reach, on the board and empty, and a jump passes over no rock (a
// piece of either colour between does not hinder it).
bool CanReach(const kx::matrix<int>& board, int c, int r, int tc, int tr);
