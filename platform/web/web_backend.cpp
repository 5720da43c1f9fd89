// The browser backend: the software surface shown in an HTML canvas, the
// canvas's mouse buttons and touches and the page's resizes turned into
// native events, the caption as the page title, and message boxes as the
// browser's own dialogs. A page cannot block, so waiting for input awaits a promise that the
// next event resolves; the program's loop yields to the browser there.
//
// The page gives the canvas as Module.canvas (or an element with the id
// "kx-canvas"); it may give Module.screenSize() (the screen, [width, height]
// in surface pixels; the viewport when absent) and Module.onPresent(x, y, w,
// h) (told of every area put on the canvas). Module.kx is the backend's state on the JavaScript side: its
// `idle` is true while the program waits with nothing to do (which is when a
// script driving the page may look at it), and `events` counts the events the
// page has queued.

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/backend.h"

namespace plat {
namespace {

// The kinds of event the page queues, as numbers.
constexpr int kJsButtonDown = 1;
constexpr int kJsButtonUp = 2;
constexpr int kJsResize = 3;

// clang-format off
EM_JS(void, kx_connect, (), {
  const canvas = Module.canvas || document.getElementById("kx-canvas");
  const kx = Module.kx = {canvas: canvas, ctx: canvas.getContext("2d", {alpha: false}),
                          queue: [], wake: null, idle: false, events: 0, size: null};
  const push = (event) => {
    kx.queue.push(event);
    kx.events++;
    kx.idle = false;
    if (kx.wake) {
      const wake = kx.wake;
      kx.wake = null;
      wake();
    }
  };
  // Canvas pixels are surface pixels: the position is scaled back should the
  // page show the canvas at another size.
  const position = (e) => {
    const r = canvas.getBoundingClientRect();
    const sx = r.width > 0 ? canvas.width / r.width : 1;
    const sy = r.height > 0 ? canvas.height / r.height : 1;
    return [Math.floor((e.clientX - r.left) * sx), Math.floor((e.clientY - r.top) * sy)];
  };
  // Pointer events: a mouse button, or a finger or pen touching (the first
  // one only), at once on release, with no wait for a double tap.
  const button = (e) => {
    if (!e.isPrimary || e.button < 0 || e.button > 2) return;
    e.preventDefault();
    const [x, y] = position(e);
    push([e.type === "pointerdown" ? 1 : 2, e.button + 1, x, y]);
  };
  canvas.addEventListener("pointerdown", button);
  canvas.addEventListener("pointerup", button);
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());
  // Only a new size is a resize for the program: the page may re-fit the
  // picture to a new viewport without a paint.
  window.addEventListener("resize", () => {
    const [w, h] = kx.screen();
    if (kx.size && kx.size[0] === w && kx.size[1] === h) return;
    kx.size = [w, h];
    push([3, 0, w, h]);
  });
  kx.screen = () => (Module.screenSize ? Module.screenSize() : [window.innerWidth, window.innerHeight]);
});

EM_JS(int, kx_screen_width, (), { return Module.kx.screen()[0]; });
EM_JS(int, kx_screen_height, (), { return Module.kx.screen()[1]; });

EM_JS(void, kx_open, (const char* caption, int width, int height), {
  document.title = UTF8ToString(caption);
  Module.kx.canvas.width = width;
  Module.kx.canvas.height = height;
  Module.kx.size = [width, height];
});

// Takes the next queued event into out[0..3]; 0 when there is none.
EM_JS(int, kx_take, (int* out), {
  const event = Module.kx.queue.shift();
  if (!event) return 0;
  for (let i = 0; i < 4; i++) HEAP32[(out >> 2) + i] = event[i];
  return 1;
});

EM_ASYNC_JS(void, kx_wait, (), {
  const kx = Module.kx;
  if (kx.queue.length > 0) return;
  kx.idle = true;
  await new Promise((resolve) => { kx.wake = resolve; });
});

// `rgba` holds the area's rows, `w` x `h`, to go at (x, y) of a canvas of
// `cw` x `ch` pixels.
EM_JS(void, kx_present, (const void* rgba, int x, int y, int w, int h, int cw, int ch), {
  const kx = Module.kx;
  if (kx.canvas.width !== cw || kx.canvas.height !== ch) {
    kx.canvas.width = cw;
    kx.canvas.height = ch;
  }
  const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4);
  kx.ctx.putImageData(new ImageData(pixels, w, h), x, y);
  if (Module.onPresent) Module.onPresent(x, y, w, h);
});

EM_JS(int, kx_box, (const char* text, const char* caption, int yes_no), {
  const title = UTF8ToString(caption);
  const body = UTF8ToString(text);
  const message = title ? title + "\n\n" + body : body;
  if (yes_no) return confirm(message) ? 1 : 0;
  alert(message);
  return 1;
});
// clang-format on

class WebBackend final : public Backend {
 public:
  bool connect() override {
    if (!connected_) kx_connect();
    connected_ = true;
    return true;
  }

  // The page is the screen: the window fills the browser's viewport.
  int screen_width() override { return std::max(1, kx_screen_width()); }
  int screen_height() override { return std::max(1, kx_screen_height()); }

  bool open_window(const char* /*class_name*/, const char* caption, int /*x*/, int /*y*/,
                   int width, int height, int* client_width, int* client_height) override {
    if (open_ || width <= 0 || height <= 0) return false;
    open_ = true;
    // A page has no frame: the client area is the whole window.
    kx_open(caption ? caption : "", width, height);
    if (client_width) *client_width = width;
    if (client_height) *client_height = height;
    return true;
  }

  void show_window() override {}
  void close_window() override { open_ = false; }

  void present(const Surface& surface, const Rect& area) override {
    if (!open_ || surface.width <= 0 || surface.height <= 0) return;
    const Rect r = intersect(area, Rect{0, 0, surface.width, surface.height});
    if (is_empty(r)) return;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // 0x00BBGGRR in memory is the bytes R, G, B, 0: the canvas's order, with
    // the alpha byte to make opaque.
    rgba_.resize(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      const Colour* src = &surface.pixels[static_cast<std::size_t>(r.top + y) * surface.width + r.left];
      std::uint32_t* dst = &rgba_[static_cast<std::size_t>(y) * w];
      for (int x = 0; x < w; ++x) dst[x] = src[x] | 0xFF000000u;
    }
    kx_present(rgba_.data(), r.left, r.top, w, h, surface.width, surface.height);
  }

  bool next_event(NativeEvent* event, bool wait) override {
    int raw[4] = {0, 0, 0, 0};
    while (!kx_take(raw)) {
      if (!wait) return false;
      kx_wait();
    }
    NativeEvent ev;
    switch (raw[0]) {
      case kJsButtonDown:
      case kJsButtonUp:
        ev.kind = raw[0] == kJsButtonDown ? NativeEvent::Kind::ButtonDown : NativeEvent::Kind::ButtonUp;
        ev.button = raw[1];
        ev.x = raw[2];
        ev.y = raw[3];
        break;
      case kJsResize:
        ev.kind = NativeEvent::Kind::Resize;
        ev.width = std::max(1, raw[2]);
        ev.height = std::max(1, raw[3]);
        break;
      default:
        ev.kind = NativeEvent::Kind::None;
        break;
    }
    if (event) *event = ev;
    return true;
  }

  int message_box(bool /*owned*/, const char* text, const char* caption, BoxButtons buttons,
                  BoxIcon /*icon*/) override {
    const bool yes_no = buttons == BoxButtons::YesNo;
    const int answer = kx_box(text, caption, yes_no ? 1 : 0);
    if (!yes_no) return kAnswerOk;
    return answer ? kAnswerYes : kAnswerNo;
  }

  bool paced_pauses() override { return true; }

  // A page must not block: yield to the browser, which shows what the paint
  // has drawn so far and keeps taking input for later, even when the count is
  // behind.
  void wait_in_pause(double seconds) override {
    emscripten_sleep(seconds > 0 ? static_cast<unsigned>(seconds * 1000.0 + 0.5) : 0);
  }

 private:
  bool connected_ = false;
  bool open_ = false;
  std::vector<std::uint32_t> rgba_;
};

}  // namespace

Backend& backend() {
  static WebBackend instance;
  return instance;
}

}  // namespace plat
