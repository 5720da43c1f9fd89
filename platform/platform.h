// The platform layer: windows, the message queue, device contexts with pens,
// brushes and fonts, message boxes, counted pauses and fatal ends.
//
// This is the one narrow interface that the framework is written against. The
// shared core (queue, painting, drawing, text) implements most of it; each
// backend (sdl: a real window; headless: memory, for tests and pictures)
// supplies the display behind it (see platform/backend.h). Exactly one
// backend is linked into a program.
#pragma once

#include <cstdint>

namespace plat {

// Windows, device contexts and drawing objects are named by small handles;
// 0 is "none".
using Handle = std::uint16_t;

// Colours cross the interface as 0x00BBGGRR; the top byte is ignored.
using Colour = std::uint32_t;
constexpr Colour kNoColour = 0xFFFFFFFFu;  // get_pixel outside the painted area

struct Point {
  int x = 0;
  int y = 0;
};

// right and bottom are exclusive.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// ---------------------------------------------------------------------------
// Messages

enum MessageCode : std::uint16_t {
  kMsgNull = 0,
  kMsgCreate,
  kMsgDestroy,
  kMsgSize,  // lparam: packed client width (low) and height (high)
  kMsgPaint,
  kMsgClose,
  kMsgQuit,     // wparam: the exit code
  kMsgKeyDown,  // wparam: key code
  kMsgKeyUp,
  kMsgChar,       // made by translate_message from kMsgKeyDown
  kMsgMouseMove,  // lparam: packed client position, for all mouse messages
  kMsgLButtonDown,
  kMsgLButtonUp,
  kMsgRButtonDown,
  kMsgRButtonUp,
  kMsgMButtonDown,
  kMsgMButtonUp,
};

// Key codes, as key messages and native key events carry them: a letter or a
// digit is its upper-case character; these are the others that have a name.
enum KeyCode : int {
  kKeyBackspace = 0x08,
  kKeyTab = 0x09,
  kKeyReturn = 0x0D,
  kKeyShift = 0x10,
  kKeyControl = 0x11,
  kKeyAlt = 0x12,
  kKeyEscape = 0x1B,
  kKeySpace = 0x20,
  kKeyPageUp = 0x21,
  kKeyPageDown = 0x22,
  kKeyEnd = 0x23,
  kKeyHome = 0x24,
  kKeyLeft = 0x25,
  kKeyUp = 0x26,
  kKeyRight = 0x27,
  kKeyDown = 0x28,
  kKeyInsert = 0x2D,
  kKeyDelete = 0x2E,
  kKeyMenu = 0x5D,  // the context-menu key
  kKeyF1 = 0x70,    // to F12 = 0x7B
};

struct Message {
  Handle window = 0;
  std::uint16_t code = kMsgNull;
  std::uint16_t wparam = 0;
  std::int32_t lparam = 0;
};

// A position as two signed 16-bit halves: x low, y high.
constexpr std::int32_t pack_point(int x, int y) {
  return static_cast<std::int32_t>(
      (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
      static_cast<std::uint16_t>(x));
}
constexpr int point_x(std::int32_t packed) { return static_cast<std::int16_t>(packed & 0xFFFF); }
constexpr int point_y(std::int32_t packed) {
  return static_cast<std::int16_t>((static_cast<std::uint32_t>(packed) >> 16) & 0xFFFF);
}

using WindowProc = std::int32_t (*)(Handle window, std::uint16_t message, std::uint16_t wparam,
                                    std::int32_t lparam);

// ---------------------------------------------------------------------------
// Window classes and windows

// Class styles: repaint the whole client area when the width / height changes.
constexpr unsigned kClassRedrawOnWidth = 0x1;
constexpr unsigned kClassRedrawOnHeight = 0x2;

enum class StockIcon { Application };
enum class StockCursor { Arrow };

struct WindowClass {
  unsigned style = 0;
  WindowProc procedure = nullptr;
  Handle instance = 0;
  StockIcon icon = StockIcon::Application;
  StockCursor cursor = StockCursor::Arrow;
  Handle background = 0;  // a brush; the class background that begin_paint erases to
  const char* name = nullptr;
};

// Registers a class; false if the name is already taken (the first
// registration stands) or the class is incomplete.
bool register_class(const WindowClass& window_class);

// Window styles. kStyleOverlapped: caption, system menu, sizing border,
// minimise and maximise boxes.
constexpr unsigned kStyleOverlapped = 0x1;

// Creates a top-level window of a registered class with the given outer
// position and size. 0 if the class is unknown or the display refuses.
Handle create_window(const char* class_name, const char* caption, unsigned style, int x, int y,
                     int width, int height, Handle instance);

constexpr int kShowNormal = 1;
void show_window(Handle window, int show);

// Delivers a paint message to the window procedure at once when part of the
// window is invalid.
void update_window(Handle window);

// Blocks until a message is there. Returns false only for the quit message,
// whose wparam carries the exit code. A paint message is made only when no
// other message waits and part of the window is invalid.
bool get_message(Message* message);
void translate_message(const Message* message);
std::int32_t dispatch_message(const Message* message);

// Default handling: kMsgClose destroys the window (which sends kMsgDestroy);
// everything else is ignored and answers 0.
std::int32_t default_window_proc(Handle window, std::uint16_t message, std::uint16_t wparam,
                                 std::int32_t lparam);
void destroy_window(Handle window);
void post_quit_message(int exit_code);

// Marks the whole client area invalid; requests merge into one paint.
void invalidate_client(Handle window, bool erase);

Rect client_rect(Handle window);

// Why the last failing call failed, in a few words ("no display", ...); ""
// when nothing has failed.
const char* last_error();
int screen_width();
int screen_height();

// ---------------------------------------------------------------------------
// Painting

struct PaintInfo {
  Handle dc = 0;
  bool erased = false;
  Rect area;  // the invalid area this pass paints, clipped to the client area
};

// Erases the invalid area to the class background when the request asked for
// it, and hands out a device context clipped to that area with default state:
// drawing position (0, 0), opaque white text background, black text, the stock
// black pen, white brush and system font selected. The area counts as valid
// from here on.
Handle begin_paint(Handle window, PaintInfo* paint);

// Puts what was drawn on screen and releases the device context.
void end_paint(Handle window, const PaintInfo* paint);

// ---------------------------------------------------------------------------
// Drawing objects

enum class Stock { WhiteBrush, NullBrush, BlackPen, SystemFont };
Handle stock_object(Stock which);

enum class PenStyle { Solid, InsideFrame };
Handle create_pen(PenStyle style, int width, Colour colour);
Handle create_solid_brush(Colour colour);

// Font requests; the numbers are those the framework passes.
constexpr int kWeightNormal = 400;
constexpr int kCharsetAnsi = 0;
constexpr int kOutDefaultPrecision = 0;
constexpr int kClipDefaultPrecision = 0;
constexpr int kProofQuality = 2;
constexpr int kVariablePitch = 2;
constexpr int kFamilyRoman = 16;  // serif
constexpr int kFamilySwiss = 32;  // sans-serif

struct FontRequest {
  int height = 0;  // > 0: the cell height (ascent + descent) in pixels
  int width = 0;
  int escapement = 0;
  int orientation = 0;
  int weight = kWeightNormal;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
  int charset = kCharsetAnsi;
  int out_precision = kOutDefaultPrecision;
  int clip_precision = kClipDefaultPrecision;
  int quality = kProofQuality;
  int pitch_and_family = kVariablePitch | kFamilySwiss;
  const char* face = "";
};
Handle create_font(const FontRequest& request);

// Selects a pen, brush or font into a device context and returns the object of
// that kind it replaces (0 on a bad handle). Deleting a selected or stock
// object fails and changes nothing.
Handle select_object(Handle dc, Handle object);
bool delete_object(Handle object);

// ---------------------------------------------------------------------------
// Drawing. Pixel rules: a line leaves out its end point; a rectangle or
// ellipse with corners (x1, y1), (x2, y2) covers x1 .. x2-1 and y1 .. y2-1; an
// inside-frame pen stays inside that box; a width of 0 or 1 draws one pixel;
// the brush fills the inside and the outline lies on top. Everything is
// clipped to the device context's area.

bool move_to(Handle dc, int x, int y, Point* previous);
bool line_to(Handle dc, int x, int y);
bool current_position(Handle dc, Point* position);
bool rectangle(Handle dc, int x1, int y1, int x2, int y2);
bool ellipse(Handle dc, int x1, int y1, int x2, int y2);

enum class FloodMode {
  Border,   // fill up to pixels of the given colour
  Surface,  // fill the pixels that have the given colour
};
bool flood_fill(Handle dc, int x, int y, Colour colour, FloodMode mode);

// Both answer kNoColour for a point outside the painted area.
Colour set_pixel(Handle dc, int x, int y, Colour colour);
Colour get_pixel(Handle dc, int x, int y);

// ---------------------------------------------------------------------------
// Text

Colour set_text_colour(Handle dc, Colour colour);  // returns the previous one

constexpr unsigned kAlignUpdatePosition = 1;  // draw at, and advance, the drawing position
constexpr unsigned kAlignLeft = 0;
constexpr unsigned kAlignCentre = 6;
constexpr unsigned kAlignBaseline = 24;
unsigned set_text_align(Handle dc, unsigned align);  // returns the previous one

// Draws `length` bytes of `text` with the selected font. Each character cell
// is painted opaque in the background colour first; with
// kAlignUpdatePosition, x and y are ignored and the drawing position is used
// (and moved by the text's width when left-aligned).
bool text_out(Handle dc, int x, int y, const char* text, int length);

// The width in pixels of `length` bytes of `text` in the selected font.
int text_width(Handle dc, const char* text, int length);

// ---------------------------------------------------------------------------
// Message boxes

constexpr unsigned kBoxOk = 0x0;
constexpr unsigned kBoxYesNo = 0x4;
constexpr unsigned kBoxIconStop = 0x10;
constexpr unsigned kBoxIconQuestion = 0x20;
constexpr unsigned kBoxIconInformation = 0x40;
constexpr int kAnswerNone = 0;  // the box could not be shown
constexpr int kAnswerOk = 1;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

// Modal; owner 0 means no owner. Returns when the user has answered.
int message_box(Handle owner, const char* text, const char* caption, unsigned flags);

// ---------------------------------------------------------------------------
// Counted pauses and fatal ends

// Counts a signed 32-bit counter from 0 up to `count`, for real. What was drawn
// before the pause is on screen while it runs. The real window paces the count
// to an emulated machine of about 4,000,000 counts per second; the headless
// backend runs it unpaced unless told otherwise.
void counted_pause(std::int32_t count);

// Makes the support library's fatal ends (a failed check's abort, a failed
// assertion) end the process with exit status 3, after showing their boxes
// where a display is open. The framework calls it once at start-up.
void install_fatal_ends();

}  // namespace plat
