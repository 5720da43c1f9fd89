// The menu with its wipe, the menu redraw, and the fixed parts of the board
// screen. The drawing state carries over from one call and one pass to the
// next, so every setter stands where it does on purpose: the labels of the
// board's buttons and of the redrawn menu's Quit rely on the Arial left
// selected by the pass before.
#include "game/GAME.h"
#include "game/GEOMETRY.h"
#include "game/STEPS.h"
#include "gui/GUI_TOP.h"

namespace {

using geometry::Box;
using geometry::kCells;

constexpr int kWipeSteps = 6;
constexpr long kWipePause = 1000000;

const char kPrompt[] = "Click the map you want and prepare to kestrate!";

void Frame(Box b) { Rectangle(b.left, b.top, b.right, b.bottom); }
void Fill(Box b) { FilledRectangle(b.left, b.top, b.right, b.bottom); }
void MoveTo(geometry::Point p) { gotoxy(p.x, p.y); }

void BlackPenAndFill() {
  SetFillColor(BLACK);
  SetColor(BLACK);
}

// In the face selected before: Times New Roman on the menu's first drawing,
// Arial everywhere else.
void DrawQuitLabel() {
  SetTextSize(30);
  MoveTo(geometry::kQuitButton.label);
  DrawText(String("Quit"));
}

// The menu's Quit sits in a grey frame.
void DrawMenuQuit(Box frame) {
  SetColor(GRAY);
  SetTextColor(VIOLET);
  SetThickness(5);
  Frame(frame);
  DrawQuitLabel();
}

// Also leaves the violet pen, 10 pixels thick, and the black fill that the
// map squares are drawn with.
void DrawPrompt(int x) {
  SetTextFont(String("Times New Roman"));
  SetTextSize(35);
  SetColor(VIOLET);
  SetFillColor(BLACK);
  SetThickness(10);
  gotoxy(x, 40);
  DrawText(String(kPrompt));
}

// The squares' numbers are in Arial, which the next pass's labels rely on.
void DrawMapSquares() {
  SetTextFont(String("Arial"));
  for (const geometry::MapSquare& s : geometry::kMapSquares) {
    Fill(s.square);
    MoveTo(s.label);
    DrawText(s.map);
  }
}

void DrawCell(int c, int r) {
  const int code = xs[c][r];
  const int mark = xs2[c][r];
  const Box box = geometry::CellInterior(c, r);
  if (code == kRock) {
    SetColor(GRAY);
    SetFillColor(BLACK);
    SetThickness(6);
    Fill(box);
  } else if ((code == kRed || code == kBlue) && mark == kNoMark) {
    SetColor(code == kRed ? RED : BLUE);
    SetFillColor(code == kRed ? RED : BLUE);
    SetThickness(6);
    Fill(box);
  } else if (mark == kSelected) {
    SetColor(YELLOW);
    SetFillColor(code == kRed ? RED : BLUE);
    SetThickness(6);
    Fill(box);
  } else if (mark == kTarget) {
    SetColor(YELLOW);
    SetThickness(6);
    Frame(box);
  }
}

}  // namespace

// The black field grows from the top-left corner in six steps, each after a
// pause. Pen and fill must both be black already.
void Wipe() {
  const Box field = geometry::kMenuField;
  for (int i = 1; i <= kWipeSteps; i++) {
    CountedPause(kWipePause);
    FilledRectangle(field.left, field.top, field.right * i / kWipeSteps,
                    field.bottom * i / kWipeSteps);
  }
}

// The first drawing of the menu differs from its redraw in the wipe, the
// narrower Quit frame, the face of "Quit" and where the prompt starts.
void DrawMenu() {
  BlackPenAndFill();
  Wipe();
  SetTextFont(String("Times New Roman"));
  DrawMenuQuit(geometry::kMenuQuitFrame);
  DrawPrompt(10);
  DrawMapSquares();
}

void RedrawMenu() {
  BlackPenAndFill();
  Fill(geometry::kMenuField);
  DrawMenuQuit(geometry::kQuitButton.frame);
  DrawPrompt(18);
  DrawMapSquares();
}

void DrawButtons() {
  SetColor(BLACK);
  SetTextColor(VIOLET);
  SetThickness(5);
  Frame(geometry::kQuitButton.frame);
  Frame(geometry::kNewButton.frame);
  DrawQuitLabel();
  MoveTo(geometry::kNewButton.label);
  DrawText(String("New"));
}

void DrawGrid() {
  using geometry::GridLine;
  using geometry::kBoardEnd;
  using geometry::kBoardOrigin;
  SetColor(BLACK);
  SetThickness(1);
  for (int n = 1; n <= kCells + 1; n++) Line(GridLine(n), kBoardOrigin, GridLine(n), kBoardEnd);
  for (int n = 1; n <= kCells + 1; n++) Line(kBoardOrigin, GridLine(n), kBoardEnd, GridLine(n));
}

void DrawCells() {
  for (int c = 1; c <= kCells; c++)
    for (int r = 1; r <= kCells; r++) DrawCell(c, r);
}

void DrawLogo() {
  gotoxy(480, 81);
  SetTextColor(GREEN);
  SetTextFont(String("Arial"));
  SetTextSize(100);
  DrawText(String("#"));
}
