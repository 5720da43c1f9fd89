// The mobility check and the fill that hands a blocked player's empty cells
// to the opponent, one per paint pass.
#include "game/GAME.h"
#include "game/GEOMETRY.h"
#include "game/REACH.h"
#include "game/STEPS.h"

namespace {

bool CanMove(const kx::matrix<int>& board, int c, int r) {
  for (const Offset& d : kReach)
    if (CanReach(board, c, r, c + d.dc, r + d.dr)) return true;
  return false;
}

}  // namespace

// The parameters are named apart from the globals xs and whogo, which the
// game passes in: the body works on its own copy, and a name that reads like
// the global would hide which of the two a line touches.
//
// A jump behind a rock does not count: the move rules refuse it, so a player
// left with such jumps alone would count as mobile, never be filled, and the
// game could not go on.
int check(kx::matrix<int> board, int player) {
  int mobile = 0;
  for (int c = 1; c <= geometry::kCells; c++)
    for (int r = 1; r <= geometry::kCells; r++)
      if (board[c][r] == player && CanMove(board, c, r)) mobile++;
  return mobile;
}

void FillForBlockedPlayer() {
  for (int c = 1; c <= geometry::kCells; c++)
    for (int r = 1; r <= geometry::kCells; r++)
      if (xs[c][r] == kEmpty) {
        xs[c][r] = OtherPlayer(whogo);
        return;
      }
}
