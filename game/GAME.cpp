// The game object and the game's globals, and the paint pass that is one step
// of the game: it reads the last recorded click, acts on it by the phase and
// redraws the whole screen.
#include <cstdlib>

#include "game/GAME.h"
#include "game/STEPS.h"
#include "gui/GUI_TOP.h"

// The board and the overlay are built before the game object, and both before
// the framework's drawing state; xs before xs2.
kx::matrix<int> xs KX_BUILT_FIRST(9, 9, 0);
kx::matrix<int> xs2 KX_BUILT_FIRST(9, 9, 0);
int map = 0;
int turn = -3;
int xx = 0;
int yy = 0;
int type = 0;
int whogo = 1;

GuiClass GUI KX_BUILT_SECOND;

namespace {

bool InNewArea(int ey, int eyy) { return (ey == 12 || ey == 13) && eyy == 8; }
bool InQuitArea(int ey, int eyy) { return (ey == 12 || ey == 13) && eyy == 9; }

bool InBox(int x, int y, int left, int top, int right, int bottom) {
  return x >= left && x <= right && y >= top && y <= bottom;
}

// The map square under the click, tested in the order 4, 5, 2, 3, 1; 0 for none.
int MapSquareAt(int x, int y) {
  if (InBox(x, y, 200, 200, 250, 250)) return 4;
  if (InBox(x, y, 300, 200, 350, 250)) return 5;
  if (InBox(x, y, 300, 100, 350, 150)) return 2;
  if (InBox(x, y, 400, 100, 450, 150)) return 3;
  if (InBox(x, y, 200, 100, 250, 150)) return 1;
  return 0;
}

}  // namespace

// (100, 100) lies in no control, so passes before the first click act on nothing.
GuiClass::GuiClass() : LastX(100), LastY(100), NumClicks(0) {}

String GuiClass::Title() { return String("Kestrate X            by the Kestrate X authors"); }

void GuiClass::GuiMouseClick(int x, int y) {
  // After a game has ended the next click only brings up the menu.
  if (turn == -3) return;
  LastX = x;
  LastY = y;
  NumClicks++;
}

void GuiClass::GuiPaint() {
  // New works in every phase, before anything else.
  int ey = GridIndex(LastX);
  int eyy = GridIndex(LastY);
  if (InNewArea(ey, eyy)) turn = -3;

  if (turn == -3) {
    DrawMenu();
    turn = -4;
    return;
  }

  if (turn == -4) {
    ey = GridIndex(LastX);
    eyy = GridIndex(LastY);
    if (InQuitArea(ey, eyy)) std::exit(0);
    for (int c = 1; c <= 8; c++)
      for (int r = 1; r <= 8; r++) xs[c][r] = kEmpty;
    int square = MapSquareAt(LastX, LastY);
    if (square == 0) {
      RedrawMenu();
      return;
    }
    map = square;
    turn = -2;
  }

  if (turn < -2) return;

  if (turn == -2) {
    turn = -1;
    PlaceLayout();
  }
  DrawButtons();
  // The check sees the board as the previous pass left it.
  if (check(xs, whogo) == 0) FillForBlockedPlayer();
  DrawGrid();

  int i = 1;
  int ii = 1;
  HandleBoardClick(LastX, LastY, &i, &ii);
  if (turn != 1)
    for (int c = 1; c <= 8; c++)
      for (int r = 1; r <= 8; r++) xs2[c][r] = kNoMark;
  if (turn == 0 && xs[i][ii] == whogo) SelectAndMark(i, ii);

  DrawCells();
  DrawLogo();
  int red = 0;
  int blue = 0;
  DrawScores(&red, &blue);

  if (turn == 2) turn = -1;
  if (turn == -1) turn = 0;

  int end = EndChecks(red, blue);
  DrawTurnLine(end);
  if (end == 1) EndWipe();
}
