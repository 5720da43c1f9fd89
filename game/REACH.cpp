// The one test of whether a piece can move to a cell.
#include "game/REACH.h"

#include "game/GAME.h"
#include "game/GEOMETRY.h"

namespace {

bool InReach(int dc, int dr) {
  for (const Offset& d : kReach)
    if (d.dc == dc && d.dr == dr) return true;
  return false;
}

}  // namespace

bool CanReach(const kx::matrix<int>& board, int c, int r, int tc, int tr) {
  const Offset d = {tc - c, tr - r};
  if (!geometry::OnBoard(c, r) || !geometry::OnBoard(tc, tr) || !InReach(d.dc, d.dr)) return false;
  if (board[tc][tr] != kEmpty) return false;
  // The jumped cell lies halfway, on the board since both ends are.
  return IsStep(d) || board[c + d.dc / 2][r + d.dr / 2] != kRock;
}
