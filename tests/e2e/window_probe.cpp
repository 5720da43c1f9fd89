// A small program on the real platform layer and the SDL backend, for the
// end-to-end test: it opens a "MyGui" window the size of the screen, as the
// game does, paints a blue marker at (10, 10)-(50, 50) and, after a left
// click, a red 40 x 40 block whose top-left corner is the click. It reports on
// standard output what it saw, one line each, so the test can wait for it:
//   screen W H       the screen size the platform reported
//   paint N W H      the N-th paint ended, on a client of W x H
//   click X Y        a left-button release at client (X, Y)
//   answer N         the answer to the yes/no box a right-button release asks
// It ends with status 0 when its window is closed, and like the framework
// with one line on standard error and status 1 when no window can be opened.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace {

constexpr plat::Colour kRed = 0x0000FF;
constexpr plat::Colour kBlue = 0xFF0000;
constexpr int kBlock = 40;

bool g_clicked = false;
int g_click_x = 0;
int g_click_y = 0;
int g_paints = 0;

void fill(plat::Handle dc, int x1, int y1, int x2, int y2, plat::Colour colour) {
  const plat::Handle pen = plat::create_pen(plat::PenStyle::Solid, 1, colour);
  const plat::Handle brush = plat::create_solid_brush(colour);
  const plat::Handle old_pen = plat::select_object(dc, pen);
  const plat::Handle old_brush = plat::select_object(dc, brush);
  plat::rectangle(dc, x1, y1, x2, y2);
  plat::select_object(dc, old_pen);
  plat::select_object(dc, old_brush);
  plat::delete_object(pen);
  plat::delete_object(brush);
}

std::int32_t procedure(plat::Handle window, std::uint16_t message, std::uint16_t wparam,
                       std::int32_t lparam) {
  switch (message) {
    case plat::kMsgPaint: {
      plat::PaintInfo paint;
      const plat::Handle dc = plat::begin_paint(window, &paint);
      fill(dc, 10, 10, 50, 50, kBlue);
      if (g_clicked) fill(dc, g_click_x, g_click_y, g_click_x + kBlock, g_click_y + kBlock, kRed);
      plat::end_paint(window, &paint);
      const plat::Rect client = plat::client_rect(window);
      std::printf("paint %d %d %d\n", ++g_paints, client.right, client.bottom);
      std::fflush(stdout);
      return 0;
    }
    case plat::kMsgLButtonUp:
      g_clicked = true;
      g_click_x = plat::point_x(lparam);
      g_click_y = plat::point_y(lparam);
      std::printf("click %d %d\n", g_click_x, g_click_y);
      std::fflush(stdout);
      plat::invalidate_client(window, true);
      return 0;
    case plat::kMsgRButtonUp:
      std::printf("answer %d\n", plat::message_box(window, "Go on?", "Probe question",
                                                   plat::kBoxYesNo | plat::kBoxIconQuestion));
      std::fflush(stdout);
      return 0;
    case plat::kMsgDestroy:
      plat::post_quit_message(0);
      return 0;
    default:
      return plat::default_window_proc(window, message, wparam, lparam);
  }
}

}  // namespace

int main() {
  plat::WindowClass window_class;
  window_class.style = plat::kClassRedrawOnWidth | plat::kClassRedrawOnHeight;
  window_class.procedure = &procedure;
  window_class.background = plat::stock_object(plat::Stock::WhiteBrush);
  window_class.name = "MyGui";
  plat::register_class(window_class);

  const int width = plat::screen_width();
  const int height = plat::screen_height();
  const plat::Handle window =
      plat::create_window("MyGui", "Window probe", plat::kStyleOverlapped, 0, 0, width, height, 0);
  if (!window) {
    std::fprintf(stderr, "%s: cannot open the window: %s\n", program_invocation_short_name,
                 plat::last_error());
    return 1;
  }
  std::printf("screen %d %d\n", width, height);
  std::fflush(stdout);
  plat::show_window(window, plat::kShowNormal);
  plat::update_window(window);

  plat::Message message;
  while (plat::get_message(&message)) {
    plat::translate_message(&message);
    plat::dispatch_message(&message);
  }
  return message.wparam;
}
