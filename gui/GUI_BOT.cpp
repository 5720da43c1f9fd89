// The framework's bottom half: the entry point, the window procedure, the
// drawing state gui_out, and the drawing, text and message-box functions over
// the platform's device context.

#include "gui/GUI_BOT.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "gui/GUI_APP.h"
#include "gui/GUI_TOP.h"
#include "platform/platform.h"

std::uint16_t GlobalhInstance = 0;

// Built after the game's globals and torn down before them, also when the
// game ends the process from inside a paint.
MyGuiWindow gui_out KX_BUILT_THIRD;

// ---------------------------------------------------------------------------
// The drawing state

// The four platform-facing fields are zero as a static would be; setting
// them here keeps a freshly built copy free of stray handles too.
MyGuiWindow::MyGuiWindow()
    : _hdc(0),
      _hwnd(0),
      _disp_xmax(0),
      _disp_ymax(0),
      RedVal(0),
      GreenVal(0),
      BlueVal(0),
      ThickVal(1),
      RedFillVal(0),
      GreenFillVal(0),
      BlueFillVal(0),
      RedTextVal(0),
      GreenTextVal(0),
      BlueTextVal(0),
      FontSize(22),
      FontName("System"),
      FontFamily(32) {}

MyGuiWindow::~MyGuiWindow() {}

void MyGuiWindow::open(std::uint16_t hwnd, std::uint16_t win_hdc) {
  const plat::Rect client = plat::client_rect(hwnd);
  _disp_xmax = static_cast<std::int16_t>(client.right - 1);
  _disp_ymax = static_cast<std::int16_t>(client.bottom - 1);
  _hdc = win_hdc;
  _hwnd = hwnd;
  // The previous objects are not kept: the surface is released at the end of
  // the pass anyway.
  plat::select_object(_hdc, plat::stock_object(plat::Stock::NullBrush));
  plat::select_object(_hdc, plat::stock_object(plat::Stock::BlackPen));
  plat::select_object(_hdc, plat::stock_object(plat::Stock::SystemFont));
}

// ---------------------------------------------------------------------------
// Entry point and window procedure

namespace {

const char kClassName[] = "MyGui";

void RegisterWindowClass(std::uint16_t instance) {
  plat::WindowClass window_class;
  window_class.style = plat::kClassRedrawOnWidth | plat::kClassRedrawOnHeight;
  window_class.procedure = WndProc;
  window_class.instance = instance;
  window_class.icon = plat::StockIcon::Application;
  window_class.cursor = plat::StockCursor::Arrow;
  window_class.background = plat::stock_object(plat::Stock::WhiteBrush);
  window_class.name = kClassName;
  // A class left by an earlier run in this process serves just as well.
  plat::register_class(window_class);
}

// The window's outer size is the whole screen. The caption lives only as
// long as the creation needs it.
plat::Handle CreateMainWindow(std::uint16_t instance) {
  const int width = plat::screen_width();
  const int height = plat::screen_height();
  const String caption = GUI.Title();
  return plat::create_window(kClassName, caption.c_str(), plat::kStyleOverlapped, 0, 0, width,
                             height, instance);
}

// Without a window there is nothing to run: the program says why and ends,
// instead of waiting for messages that will never come.
plat::Handle OpenWindow(std::uint16_t instance) {
  const plat::Handle hwnd = CreateMainWindow(instance);
  if (hwnd == 0) {
    std::fprintf(stderr, "%s: cannot open the window: %s\n", program_invocation_short_name,
                 plat::last_error());
    std::exit(1);
  }
  return hwnd;
}

// Runs until the quit message; returns its code.
std::int16_t RunMessageLoop() {
  plat::Message message;
  while (plat::get_message(&message)) {
    plat::translate_message(&message);
    plat::dispatch_message(&message);
  }
  return static_cast<std::int16_t>(message.wparam);
}

}  // namespace

std::int16_t WinMain(std::uint16_t hCurrentInst, std::uint16_t hPreviousInst, const char*,
                     std::int16_t nCmdShow) {
  if (hPreviousInst == 0) RegisterWindowClass(hCurrentInst);
  GlobalhInstance = hCurrentInst;
  const plat::Handle hwnd = OpenWindow(hCurrentInst);
  plat::show_window(hwnd, nCmdShow);
  plat::update_window(hwnd);  // the first paint runs here, before the loop
  return RunMessageLoop();
}

std::int32_t WndProc(std::uint16_t hWnd, std::uint16_t message, std::uint16_t wParam,
                     std::int32_t lParam) {
  switch (message) {
    case plat::kMsgDestroy:
      plat::post_quit_message(0);
      return 0;
    case plat::kMsgPaint: {
      plat::PaintInfo paint;
      const plat::Handle hdc = plat::begin_paint(hWnd, &paint);
      gui_out.open(hWnd, hdc);
      GUI.GuiPaint();
      plat::end_paint(hWnd, &paint);
      return 0;
    }
    case plat::kMsgLButtonUp:
      GUI.GuiMouseClick(plat::point_x(lParam), plat::point_y(lParam));
      plat::invalidate_client(hWnd, true);
      return 0;
    default:
      return plat::default_window_proc(hWnd, message, wParam, lParam);
  }
}

// ---------------------------------------------------------------------------
// Colours

namespace {

// Only the low 8 bits of each stored component count.
plat::Colour compose(std::int16_t red, std::int16_t green, std::int16_t blue) {
  return (static_cast<plat::Colour>(blue & 0xFF) << 16) |
         (static_cast<plat::Colour>(green & 0xFF) << 8) | static_cast<plat::Colour>(red & 0xFF);
}

plat::Colour pen_colour() { return compose(gui_out.RedVal, gui_out.GreenVal, gui_out.BlueVal); }
plat::Colour fill_colour() {
  return compose(gui_out.RedFillVal, gui_out.GreenFillVal, gui_out.BlueFillVal);
}
plat::Colour text_colour() {
  return compose(gui_out.RedTextVal, gui_out.GreenTextVal, gui_out.BlueTextVal);
}

// Splits 0x00BBGGRR; the top byte is ignored.
void split(unsigned long colour, std::int16_t* red, std::int16_t* green, std::int16_t* blue) {
  *red = static_cast<std::int16_t>(colour & 0xFF);
  *green = static_cast<std::int16_t>((colour >> 8) & 0xFF);
  *blue = static_cast<std::int16_t>((colour >> 16) & 0xFF);
}

// Drawing outside a paint pass (no surface handed out yet) does nothing.
bool no_surface() { return gui_out._hdc == 0; }

}  // namespace

void SetColor(unsigned long NewColor) {
  split(NewColor, &gui_out.RedVal, &gui_out.GreenVal, &gui_out.BlueVal);
}

void SetColor(int R, int G, int B) {
  gui_out.RedVal = static_cast<std::int16_t>(R);
  gui_out.GreenVal = static_cast<std::int16_t>(G);
  gui_out.BlueVal = static_cast<std::int16_t>(B);
}

void SetFillColor(unsigned long NewColor) {
  split(NewColor, &gui_out.RedFillVal, &gui_out.GreenFillVal, &gui_out.BlueFillVal);
}

void SetFillColor(int R, int G, int B) {
  gui_out.RedFillVal = static_cast<std::int16_t>(R);
  gui_out.GreenFillVal = static_cast<std::int16_t>(G);
  gui_out.BlueFillVal = static_cast<std::int16_t>(B);
}

void SetThickness(int PixelWidth) { gui_out.ThickVal = static_cast<std::int16_t>(PixelWidth); }

int GetMaxX() { return plat::screen_width(); }
int GetMaxY() { return plat::screen_height(); }

// ---------------------------------------------------------------------------
// Shapes and pixels

void Line(int x1, int y1, int x2, int y2) {
  if (no_surface()) return;
  const plat::Handle hdc = gui_out._hdc;
  const plat::Handle pen = plat::create_pen(plat::PenStyle::Solid, gui_out.ThickVal, pen_colour());
  const plat::Handle old_pen = plat::select_object(hdc, pen);
  plat::move_to(hdc, x1, y1, nullptr);
  plat::line_to(hdc, x2, y2);
  plat::select_object(hdc, old_pen);
  plat::delete_object(pen);
}

namespace {

enum class Shape { Ellipse, Rectangle };

void draw_shape(Shape shape, int x1, int y1, int x2, int y2) {
  if (shape == Shape::Ellipse) {
    plat::ellipse(gui_out._hdc, x1, y1, x2, y2);
  } else {
    plat::rectangle(gui_out._hdc, x1, y1, x2, y2);
  }
}

// An outline in the pen colour over whatever brush the surface has (the null
// brush after open), so the inside is left as it was.
void outline(Shape shape, int x1, int y1, int x2, int y2) {
  if (no_surface()) return;
  const plat::Handle hdc = gui_out._hdc;
  const plat::Handle pen =
      plat::create_pen(plat::PenStyle::InsideFrame, gui_out.ThickVal, pen_colour());
  const plat::Handle old_pen = plat::select_object(hdc, pen);
  draw_shape(shape, x1, y1, x2, y2);
  plat::select_object(hdc, old_pen);
  plat::delete_object(pen);
}

// The outline in the pen colour on top of an inside in the fill colour.
void filled(Shape shape, int x1, int y1, int x2, int y2) {
  if (no_surface()) return;
  const plat::Handle hdc = gui_out._hdc;
  const plat::Handle pen =
      plat::create_pen(plat::PenStyle::InsideFrame, gui_out.ThickVal, pen_colour());
  const plat::Handle old_pen = plat::select_object(hdc, pen);
  const plat::Handle brush = plat::create_solid_brush(fill_colour());
  const plat::Handle old_brush = plat::select_object(hdc, brush);
  draw_shape(shape, x1, y1, x2, y2);
  plat::select_object(hdc, old_brush);
  plat::delete_object(brush);
  plat::select_object(hdc, old_pen);
  plat::delete_object(pen);
}

}  // namespace

void Circle(int xc, int yc, int r) { outline(Shape::Ellipse, xc - r, yc - r, xc + r, yc + r); }

void Rectangle(int x1, int y1, int x2, int y2) { outline(Shape::Rectangle, x1, y1, x2, y2); }

void FilledCircle(int xc, int yc, int r) { filled(Shape::Ellipse, xc - r, yc - r, xc + r, yc + r); }

void FilledRectangle(int x1, int y1, int x2, int y2) { filled(Shape::Rectangle, x1, y1, x2, y2); }

void FloodFill(int x, int y) {
  if (no_surface()) return;
  const plat::Handle hdc = gui_out._hdc;
  const plat::Handle brush = plat::create_solid_brush(fill_colour());
  const plat::Handle old_brush = plat::select_object(hdc, brush);
  const plat::Colour seed = plat::get_pixel(hdc, x, y);
  plat::flood_fill(hdc, x, y, seed, plat::FloodMode::Surface);
  plat::select_object(hdc, old_brush);
  plat::delete_object(brush);
}

void SetPixel(int x, int y) {
  if (no_surface()) return;
  plat::set_pixel(gui_out._hdc, x, y, pen_colour());
}

int GetPixel(int x, int y) {
  // No surface reads as no colour, which is not white.
  if (no_surface()) return 1;
  return plat::get_pixel(gui_out._hdc, x, y) == 0x00FFFFFFu ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Text

void gotoxy(int x, int y) {
  if (no_surface()) return;
  plat::move_to(gui_out._hdc, x, y, nullptr);
}

int wherex() {
  plat::Point position;
  if (!no_surface()) plat::current_position(gui_out._hdc, &position);
  return position.x;
}

int wherey() {
  plat::Point position;
  if (!no_surface()) plat::current_position(gui_out._hdc, &position);
  return position.y;
}

void SetTextColor(unsigned long NewColor) {
  split(NewColor, &gui_out.RedTextVal, &gui_out.GreenTextVal, &gui_out.BlueTextVal);
}

void SetTextSize(int NewFontSize) { gui_out.FontSize = static_cast<std::int16_t>(NewFontSize); }

void SetTextFont(String NewFontName) {
  // Exact names only, letter case included; anything else keeps the face.
  static const char* const kFaces[] = {"Arial", "System", "Times New Roman"};
  for (const char* face : kFaces) {
    if (NewFontName == String(face)) {
      gui_out.FontName = NewFontName;
      gui_out.FontFamily = (NewFontName == String("Times New Roman")) ? plat::kFamilyRoman
                                                                      : plat::kFamilySwiss;
      return;
    }
  }
}

namespace {

// The font of the drawing state, as the platform takes it; the face name
// points into gui_out.
plat::FontRequest current_font() {
  plat::FontRequest request;
  request.height = gui_out.FontSize;
  request.width = 0;
  request.escapement = 0;
  request.orientation = 0;
  request.weight = plat::kWeightNormal;
  request.italic = false;
  request.underline = false;
  request.strike_out = false;
  request.charset = plat::kCharsetAnsi;
  request.out_precision = plat::kOutDefaultPrecision;
  request.clip_precision = plat::kClipDefaultPrecision;
  request.quality = plat::kProofQuality;
  request.pitch_and_family = gui_out.FontFamily | plat::kVariablePitch;
  request.face = gui_out.FontName.c_str();
  return request;
}

// Draws at the drawing position, which text_out moves by the text's width
// when left-aligned and leaves alone when centred.
void draw_text(const char* text, int length, unsigned horizontal) {
  if (no_surface()) return;
  const plat::Handle hdc = gui_out._hdc;
  plat::set_text_colour(hdc, text_colour());
  const plat::Handle font = plat::create_font(current_font());
  const plat::Handle old_font = plat::select_object(hdc, font);

  plat::set_text_align(hdc, plat::kAlignUpdatePosition | plat::kAlignBaseline | horizontal);
  plat::text_out(hdc, 0, 0, text, length);

  plat::select_object(hdc, old_font);
  plat::delete_object(font);
}

void draw_left(const String& S) { draw_text(S.c_str(), S.length(), plat::kAlignLeft); }
void draw_centred(const String& S) { draw_text(S.c_str(), S.length(), plat::kAlignCentre); }

String int_text(int N) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%i", N);
  return String(buffer);
}

String long_text(long N) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%li", N);
  return String(buffer);
}

// Two decimals, truncated toward zero, not rounded. The whole part is held in
// 64 bits rather than 16, so a value past 32767 shows all its digits instead
// of wrapping; a value too large even for that is written from the double
// itself (it has no fraction left at that size), and inf or nan as such.
String double_text(double D) {
  char buffer[400];
  if (!std::isfinite(D)) {
    std::snprintf(buffer, sizeof buffer, "%f", D);
    return String(buffer);
  }
  const double whole = std::trunc(D);
  int hundredths = static_cast<int>(std::trunc((D - whole) * 100.0));
  if (hundredths < 0) hundredths = -hundredths;
  const char* sign = D < 0 ? "-" : "";
  if (std::fabs(whole) < 9.2e18) {
    std::int64_t magnitude = static_cast<std::int64_t>(whole);
    if (magnitude < 0) magnitude = -magnitude;
    std::snprintf(buffer, sizeof buffer, "%s%" PRId64 ".%02d", sign, magnitude, hundredths);
  } else {
    std::snprintf(buffer, sizeof buffer, "%s%.0f.%02d", sign, std::fabs(whole), hundredths);
  }
  return String(buffer);
}

}  // namespace

void DrawText(String S) { draw_left(S); }
void DrawCenteredText(String S) { draw_centred(S); }
void DrawText(int N) { draw_left(int_text(N)); }
void DrawCenteredText(int N) { draw_centred(int_text(N)); }
void DrawText(long N) { draw_left(long_text(N)); }
void DrawCenteredText(long N) { draw_centred(long_text(N)); }
void DrawText(double D) { draw_left(double_text(D)); }
void DrawCenteredText(double D) { draw_centred(double_text(D)); }

// ---------------------------------------------------------------------------
// Message boxes

int MessageBox(String Text, String Title) {
  return plat::message_box(gui_out._hwnd, Text.c_str(), Title.c_str(),
                           plat::kBoxOk | plat::kBoxIconInformation);
}

int MessageBoxYN(String Text, String Title) {
  const int answer = plat::message_box(gui_out._hwnd, Text.c_str(), Title.c_str(),
                                       plat::kBoxYesNo | plat::kBoxIconQuestion);
  return answer == plat::kAnswerYes ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Pauses

void CountedPause(long Counts) { plat::counted_pause(static_cast<std::int32_t>(Counts)); }
