// A small program on the real platform layer and the SDL backend whose click
// breaks a support-library check, for the end-to-end test of fatal ends (the
// game itself never fails one). It opens a "MyGui" window of 400 x 300 and
// reports on standard output, one line each:
//   paint N        the N-th paint ended
// A left-button release at (X, Y) reads character X of the text "probe"; a
// right-button release reads element X of a vector of 3. Either index is out
// of range for X >= 5 (or 3): the check's line goes to standard error, its
// boxes are shown, and the process ends with status 3.
#include <cerrno>
#include <cstdio>

#include "platform/platform.h"
#include "support/STRING.h"
#include "support/VECTOR.h"

namespace {

int g_paints = 0;

std::int32_t procedure(plat::Handle window, std::uint16_t message, std::uint16_t wparam,
                       std::int32_t lparam) {
  switch (message) {
    case plat::kMsgPaint: {
      plat::PaintInfo paint;
      plat::begin_paint(window, &paint);
      plat::end_paint(window, &paint);
      std::printf("paint %d\n", ++g_paints);
      std::fflush(stdout);
      return 0;
    }
    case plat::kMsgLButtonUp: {
      const String text("probe");
      std::printf("read %c\n", text[plat::point_x(lparam)]);
      std::fflush(stdout);
      return 0;
    }
    case plat::kMsgRButtonUp: {
      const kx::vector<int> items(3);
      std::printf("read %d\n", items[plat::point_x(lparam)]);
      std::fflush(stdout);
      return 0;
    }
    case plat::kMsgDestroy:
      plat::post_quit_message(0);
      return 0;
    default:
      return plat::default_window_proc(window, message, wparam, lparam);
  }
}

}  // namespace

int main() {
  plat::install_fatal_ends();
  plat::WindowClass window_class;
  window_class.procedure = &procedure;
  window_class.background = plat::stock_object(plat::Stock::WhiteBrush);
  window_class.name = "MyGui";
  plat::register_class(window_class);

  const plat::Handle window =
      plat::create_window("MyGui", "Fatal probe", plat::kStyleOverlapped, 0, 0, 400, 300, 0);
  if (!window) {
    std::fprintf(stderr, "%s: cannot open the window: %s\n", program_invocation_short_name,
                 plat::last_error());
    return 1;
  }
  plat::show_window(window, plat::kShowNormal);
  plat::update_window(window);

  plat::Message message;
  while (plat::get_message(&message)) {
    plat::translate_message(&message);
    plat::dispatch_message(&message);
  }
  return message.wparam;
}
