// The mobility check and the fill that hands a blocked player's empty cells
// to the opponent, one per paint pass.
#include "game/GAME.h"
#include "game/STEPS.h"

int check(kx::matrix<int> xs, int whogo) {
  int red = 0;
  int blue = 0;
  for (int c = 0; c <= 8; c++)
    for (int r = 0; r <= 8; r++) {
      if (xs[c][r] == kRed) red++;
      if (xs[c][r] == kBlue) blue++;
    }
  int r = whogo == kRed ? red : blue;

  for (int s = 1; s <= 8; s++)
    for (int ss = 1; ss <= 8; ss++) {
      if (xs[s][ss] != whogo) continue;
      int num = 0;
      // A cell two away counts only when no rock lies between, as the move
      // rules refuse that jump: otherwise a player left with such jumps alone
      // would count as mobile, never be filled, and the game could not go on.
      if (s > 2 && xs[s - 1][ss] != kRock && xs[s - 2][ss] == kEmpty) num++;
      if (s < 7 && xs[s + 1][ss] != kRock && xs[s + 2][ss] == kEmpty) num++;
      if (ss > 2 && xs[s][ss - 1] != kRock && xs[s][ss - 2] == kEmpty) num++;
      if (ss < 7 && xs[s][ss + 1] != kRock && xs[s][ss + 2] == kEmpty) num++;
      if (s > 1 && xs[s - 1][ss] == kEmpty) num++;
      if (s > 1 && ss > 1 && xs[s - 1][ss - 1] == kEmpty) num++;
      if (s < 8 && ss > 1 && xs[s + 1][ss - 1] == kEmpty) num++;
      if (s > 1 && ss < 8 && xs[s - 1][ss + 1] == kEmpty) num++;
      if (s < 8 && ss < 8 && xs[s + 1][ss + 1] == kEmpty) num++;
      if (ss > 1 && xs[s][ss - 1] == kEmpty) num++;
      if (s < 8 && xs[s + 1][ss] == kEmpty) num++;
      if (ss < 8 && xs[s][ss + 1] == kEmpty) num++;
      if (num == 0) r--;
    }
  return r;
}

namespace {
int Switched(int player) { return player == 1 ? 4 : 1; }
}  // namespace

void FillForBlockedPlayer() {
  whogo = Switched(whogo);
  bool filled = false;
  for (int c = 1; c <= 8 && !filled; c++)
    for (int r = 1; r <= 8 && !filled; r++)
      if (xs[c][r] == kEmpty) {
        xs[c][r] = whogo;
        filled = true;
      }
  whogo = Switched(whogo);
}
