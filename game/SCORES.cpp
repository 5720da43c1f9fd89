// The scores, the end of a game with the winner's announcement and its wipe,
// and the line that names the player to move.
#include "game/GAME.h"
#include "game/STEPS.h"
#include "gui/GUI_TOP.h"

namespace {

int CountCells(int code) {
  int n = 0;
  for (int c = 1; c <= 8; c++)
    for (int r = 1; r <= 8; r++)
      if (xs[c][r] == code) n++;
  return n;
}

// Drawn from the position set just before, over the board of this pass.
void Announce(int winner) {
  SetTextSize(100);
  SetTextColor(winner == kRed ? RED : BLUE);
  DrawText(String(winner == kRed ? "Red kestrates!" : "Blue kestrates!"));
  gotoxy(200, 200);
  DrawText(String("kestrates!"));
  gotoxy(200, 300);
  DrawText(String("kestrates!"));
  gotoxy(200, 400);
  DrawText(String("kestrates!"));
}

}  // namespace

// Arial is in force, set by the logo just before.
void DrawScores(int* red, int* blue) {
  *red = CountCells(kRed);
  *blue = CountCells(kBlue);
  SetTextSize(50);
  gotoxy(430, 142);
  SetTextColor(RED);
  DrawText(*red);
  gotoxy(530, 142);
  SetTextColor(BLUE);
  DrawText(*blue);
}

// Both checks always run; a full board on which the mover has no piece
// announces twice, at the same place.
int EndChecks(int red, int blue) {
  int end = 0;
  if (CountCells(whogo) == 0) {
    end = 1;
    gotoxy(1, 100);
    Announce(OtherPlayer(whogo));
    turn = kMenuDue;
  }
  if (CountCells(kEmpty) == 0) {
    end = 1;
    gotoxy(1, 100);
    // Equal counts go to Red: there is no draw.
    Announce(blue > red ? kBlue : kRed);
    turn = kMenuDue;
  }
  return end;
}

void DrawTurnLine(int end) {
  SetTextSize(20);
  gotoxy(440, 210);
  if (whogo == kRed && end == 0) {
    SetTextColor(RED);
    DrawText(String("It's red's turn."));
  }
  if (whogo == kBlue && end == 0) {
    SetTextColor(BLUE);
    DrawText(String("It's blue's turn."));
  }
}

// The final board and the announcement stay on screen for the hold, then the
// window goes black until the next repaint brings up the menu.
void EndWipe() {
  SetFillColor(BLACK);
  SetColor(BLACK);
  CountedPause(10000000);
  Wipe();
}
