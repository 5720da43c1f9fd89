// The menu with its wipe, the menu redraw, and the fixed parts of the board
// screen. The drawing state carries over from one call and one pass to the
// next, so every setter stands where it does on purpose: the labels of the
// board's buttons and of the redrawn menu's Quit rely on the Arial left
// selected by the pass before.
#include "game/GAME.h"
#include "game/STEPS.h"
#include "gui/GUI_TOP.h"

namespace {

void DrawMapSquares() {
  static const struct {
    int left, top, right, bottom, label_x, label_y;
    const char* label;
  } kSquares[] = {
      {200, 100, 250, 150, 215, 135, "1"}, {300, 100, 350, 150, 315, 135, "2"},
      {400, 100, 450, 150, 415, 135, "3"}, {200, 200, 250, 250, 215, 235, "4"},
      {300, 200, 350, 250, 315, 235, "5"},
  };
  for (const auto& s : kSquares) {
    FilledRectangle(s.left, s.top, s.right, s.bottom);
    gotoxy(s.label_x, s.label_y);
    DrawText(String(s.label));
  }
}

const char kPrompt[] = "Click the map you want and prepare to kestrate!";

}  // namespace

// Pen and fill must both be black already.
void Wipe() {
  for (int i = 1; i <= 6; i++) {
    CountedPause(1000000);
    FilledRectangle(1, 1, 115 * i, 100 * i);
  }
}

void DrawMenu() {
  SetFillColor(BLACK);
  SetColor(BLACK);
  Wipe();
  SetTextColor(VIOLET);
  SetTextFont(String("Times New Roman"));
  SetColor(GRAY);
  SetTextColor(VIOLET);
  SetThickness(5);
  Rectangle(500, 371, 556, 410);
  SetTextSize(30);
  gotoxy(505, 400);
  DrawText(String("Quit"));
  SetTextSize(35);
  SetColor(VIOLET);
  SetFillColor(BLACK);
  SetThickness(10);
  gotoxy(10, 40);
  DrawText(String(kPrompt));
  SetTextFont(String("Arial"));
  DrawMapSquares();
}

void RedrawMenu() {
  SetFillColor(BLACK);
  SetColor(BLACK);
  FilledRectangle(1, 1, 690, 600);
  SetColor(GRAY);
  SetTextColor(VIOLET);
  SetThickness(5);
  Rectangle(491, 371, 570, 410);
  SetTextSize(30);
  gotoxy(505, 400);
  DrawText(String("Quit"));
  SetTextFont(String("Times New Roman"));
  SetTextSize(35);
  SetColor(VIOLET);
  SetFillColor(BLACK);
  SetThickness(10);
  gotoxy(18, 40);
  SetTextColor(VIOLET);
  DrawText(String(kPrompt));
  SetTextFont(String("Arial"));
  DrawMapSquares();
}

void DrawButtons() {
  SetColor(BLACK);
  SetTextColor(VIOLET);
  SetThickness(5);
  Rectangle(491, 371, 570, 410);
  Rectangle(491, 331, 570, 370);
  SetTextSize(30);
  gotoxy(505, 400);
  DrawText(String("Quit"));
  gotoxy(505, 360);
  DrawText(String("New"));
}

void DrawGrid() {
  SetColor(BLACK);
  SetThickness(1);
  for (int k = 0; k <= 8; k++) Line(50 + 40 * k, 50, 50 + 40 * k, 370);
  for (int k = 0; k <= 8; k++) Line(50, 50 + 40 * k, 370, 50 + 40 * k);
}

void DrawCells() {
  for (int c = 1; c <= 8; c++)
    for (int r = 1; r <= 8; r++) {
      int code = xs[c][r];
      int mark = xs2[c][r];
      int x1 = 40 * c + 11, y1 = 40 * r + 11, x2 = 40 * c + 50, y2 = 40 * r + 50;
      if (code == kRock) {
        SetColor(GRAY);
        SetFillColor(BLACK);
        SetThickness(6);
        FilledRectangle(x1, y1, x2, y2);
      } else if ((code == kRed || code == kBlue) && mark == kNoMark) {
        SetColor(code == kRed ? RED : BLUE);
        SetFillColor(code == kRed ? RED : BLUE);
        SetThickness(6);
        FilledRectangle(x1, y1, x2, y2);
      } else if (mark == kSelected) {
        SetColor(YELLOW);
        SetFillColor(code == kRed ? RED : BLUE);
        SetThickness(6);
        FilledRectangle(x1, y1, x2, y2);
      } else if (mark == kTarget) {
        SetColor(YELLOW);
        SetThickness(6);
        Rectangle(x1, y1, x2, y2);
      }
    }
}

void DrawLogo() {
  gotoxy(480, 81);
  SetTextColor(GREEN);
  SetTextFont(String("Arial"));
  SetTextSize(100);
  DrawText(String("#"));
}
