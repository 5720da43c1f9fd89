// The framework as the application sees it: the named colours, the drawing
// state object gui_out, and the free drawing, text and message-box functions.
// Setters change gui_out; drawing calls use it and the surface of the paint
// pass that is running.
#pragma once

#include <cstdint>

#include "support/STRING.h"

// Colours are 0x00BBGGRR.
constexpr std::uint32_t BLACK = 0x000000;
constexpr std::uint32_t WHITE = 0xFFFFFF;
constexpr std::uint32_t GRAY = 0x808080;
constexpr std::uint32_t RED = 0x0000FF;
constexpr std::uint32_t GREEN = 0x00FF00;
constexpr std::uint32_t BLUE = 0xFF0000;
constexpr std::uint32_t YELLOW = 0x00FFFF;
constexpr std::uint32_t ORANGE = 0x0080FF;
constexpr std::uint32_t VIOLET = 0xFF0080;

// The drawing state shared by every drawing, text and message-box call. Its
// colours, thickness and font persist from one paint pass to the next; the
// four platform-facing fields are refreshed by open() at the start of each.
class MyGuiWindow {
 public:
  MyGuiWindow();
  ~MyGuiWindow();

  void open(std::uint16_t hwnd, std::uint16_t win_hdc);

  std::uint16_t _hdc;
  std::uint16_t _hwnd;
  std::int16_t _disp_xmax;
  std::int16_t _disp_ymax;
  std::int16_t RedVal, GreenVal, BlueVal;
  std::int16_t ThickVal;
  std::int16_t RedFillVal, GreenFillVal, BlueFillVal;
  std::int16_t RedTextVal, GreenTextVal, BlueTextVal;
  std::int16_t FontSize;
  String FontName;
  std::int16_t FontFamily;
};

extern MyGuiWindow gui_out;

// Shapes and pixels
void SetColor(unsigned long NewColor);
void SetColor(int R, int G, int B);
void SetFillColor(unsigned long NewColor);
void SetFillColor(int R, int G, int B);
void SetThickness(int PixelWidth);
int GetMaxX();
int GetMaxY();
void Line(int x1, int y1, int x2, int y2);
void Circle(int xc, int yc, int r);
void Rectangle(int x1, int y1, int x2, int y2);
void FilledCircle(int xc, int yc, int r);
void FilledRectangle(int x1, int y1, int x2, int y2);
void FloodFill(int x, int y);
void SetPixel(int x, int y);
int GetPixel(int x, int y);

// Text
void gotoxy(int x, int y);
int wherex();
int wherey();
void SetTextColor(unsigned long NewColor);
void SetTextSize(int NewFontSize);
void SetTextFont(String NewFontName);
void DrawText(String S);
void DrawCenteredText(String S);
void DrawText(int N);
void DrawCenteredText(int N);
void DrawText(long N);
void DrawCenteredText(long N);
void DrawText(double D);
void DrawCenteredText(double D);

// Message boxes
int MessageBox(String Text, String Title);
int MessageBoxYN(String Text, String Title);

// A busy wait that counts to `Counts` for real, with what has been drawn so
// far on screen; the game's wipes and its winner's hold are made of these.
void CountedPause(long Counts);
