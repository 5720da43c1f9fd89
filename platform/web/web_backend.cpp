// The browser backend: the software surface shown in an HTML canvas, the
// canvas's mouse buttons and touches and the page's resizes turned into
// native events, the caption as the page title, and message boxes as the
// browser's own dialogs. A page cannot block, so waiting for input awaits a promise that the
// next event resolves; the program's loop yields to the browser there.
//
// The page gives the canvas as Module.canvas (or an element with the id
// "kx-canvas"); it may give Module.screenSize() (the screen, [width, height]
// in surface pixels; the viewport when absent) and Module.onPresent(x, y, w,
// h) (told of every area put on the canvas). Module.kx is the backend's state on the JavaScript
// side: its `idle` is true while the program waits with nothing to do (which is when a script
// driving the page may look at it), and `events` counts the events the page has queued; its
// `wakeUp()` ends a wait of the program's as Backend::wake does, for a script of the page that has
// something for it (an answer from a Web Worker).

#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/backend.h"
#include "platform/overlay.h"

namespace plat {
namespace {

// The kinds of event the page queues, as numbers.
constexpr int kJsButtonDown = 1;
constexpr int kJsButtonUp = 2;
constexpr int kJsResize = 3;
constexpr int kJsKeyDown = 4;
constexpr int kJsKeyUp = 5;
constexpr int kJsMotion = 6;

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
    // The default that gives the canvas the focus is prevented: a click on
    // the game takes it from a control of the page by hand.
    if (e.type === "pointerdown" && document.activeElement !== canvas) {
      if (canvas.tabIndex >= 0) canvas.focus({preventScroll: true});
      else if (document.activeElement) document.activeElement.blur();
    }
    const [x, y] = position(e);
    push([e.type === "pointerdown" ? 1 : 2, e.button + 1, x, y]);
  };
  canvas.addEventListener("pointerdown", button);
  canvas.addEventListener("pointerup", button);
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());
  // The keys of keyboard play, as virtual key codes; the page must not
  // scroll on them. They are the game's only while the focus is on the
  // canvas or on nothing in particular (the page's body): a control of the
  // page keeps its own. A mouse move matters only while the cursor shows.
  const keys = {ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28,
                Enter: 0x0D, " ": 0x20};
  const toGame = (target) => target === canvas || target === document.body ||
                             target === document.documentElement || target === window;
  const key = (e) => {
    const code = keys[e.key];
    if (code === undefined || e.altKey || e.ctrlKey || e.metaKey || !toGame(e.target)) return;
    e.preventDefault();
    push([e.type === "keydown" ? 4 : 5, code, 0, 0]);
  };
  window.addEventListener("keydown", key);
  window.addEventListener("keyup", key);
  canvas.addEventListener("mousemove", (e) => {
    if (!kx.frame) return;
    const [x, y] = position(e);
    push([6, 0, x, y]);
  });
  // Only a new size is a resize for the program: the page may re-fit the
  // picture to a new viewport without a paint.
  window.addEventListener("resize", () => {
    const [w, h] = kx.screen();
    if (kx.size && kx.size[0] === w && kx.size[1] === h) return;
    kx.size = [w, h];
    push([3, 0, w, h]);
  });
  kx.screen = () => (Module.screenSize ? Module.screenSize() : [window.innerWidth, window.innerHeight]);
  // An empty event ends a wait (and is not counted as the page's input).
  kx.wakeUp = () => {
    kx.queue.push([0, 0, 0, 0]);
    kx.idle = false;
    if (kx.wake) {
      const wake = kx.wake;
      kx.wake = null;
      wake();
    }
  };
});

EM_JS(int, kx_screen_width, (), { return Module.kx.screen()[0]; });
EM_JS(int, kx_screen_height, (), { return Module.kx.screen()[1]; });

EM_JS(void, kx_open, (const char* caption, int width, int height), {
  document.title = UTF8ToString(caption);
  Module.kx.canvas.width = width;
  Module.kx.canvas.height = height;
  Module.kx.size = [width, height];
});

EM_JS(void, kx_caption, (const char* caption), {
  document.title = UTF8ToString(caption);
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

EM_JS(void, kx_wake, (), {
  if (Module.kx) Module.kx.wakeUp();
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
});

// The page learns of an area put on the canvas (its overlay included).
EM_JS(void, kx_presented, (int x, int y, int w, int h), {
  if (Module.onPresent) Module.onPresent(x, y, w, h);
});

// The overlay's frame edges drawn over what was just presented; `edges` holds
// four rectangles as left, top, right, bottom. Without a frame `shown` is 0.
EM_JS(void, kx_overlay, (int shown, const int* edges, int colour), {
  const kx = Module.kx;
  kx.frame = shown !== 0;
  if (!shown) return;
  kx.ctx.fillStyle = "rgb(" + (colour & 255) + "," + ((colour >> 8) & 255) + "," +
                     ((colour >> 16) & 255) + ")";
  for (let i = 0; i < 4; i++) {
    const e = (edges >> 2) + 4 * i;
    const w = HEAP32[e + 2] - HEAP32[e], h = HEAP32[e + 3] - HEAP32[e + 1];
    if (w > 0 && h > 0) kx.ctx.fillRect(HEAP32[e], HEAP32[e + 1], w, h);
  }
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

  bool open_window(const char* /*class_name*/, const char* caption, int /*x*/, int /*y*/, int width,
                   int height, int* client_width, int* client_height) override {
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
  void set_caption(const char* caption) override { kx_caption(caption); }

  void present(const Surface& surface, const Rect& area) override {
    if (!open_ || surface.width <= 0 || surface.height <= 0) return;
    const Rect r = intersect(area, Rect{0, 0, surface.width, surface.height});
    if (is_empty(r)) return;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // 0x00BBGGRR in memory is the bytes R, G, B, 0: the canvas's order, with
    // the alpha byte to make opaque.
    std::uint32_t* rgba = rgba_buffer(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      const Colour* src =
          &surface.pixels[static_cast<std::size_t>(r.top + y) * surface.width + r.left];
      std::uint32_t* dst = &rgba[static_cast<std::size_t>(y) * w];
      for (int x = 0; x < w; ++x) dst[x] = src[x] | 0xFF000000u;
    }
    kx_present(rgba, r.left, r.top, w, h, surface.width, surface.height);
    present_overlay(r);
    kx_presented(r.left, r.top, w, h);
  }

  // The presentation's frame, over the area just put on the canvas.
  static void present_overlay(const Rect& area) {
    const OverlayFrame* frame = overlay_frame();
    int edges[16] = {};
    if (frame) {
      const auto parts = overlay_edges(*frame, area);
      for (int i = 0; i < 4; ++i) {
        edges[4 * i] = parts[i].left;
        edges[4 * i + 1] = parts[i].top;
        edges[4 * i + 2] = parts[i].right;
        edges[4 * i + 3] = parts[i].bottom;
      }
    }
    kx_overlay(frame ? 1 : 0, edges, frame ? static_cast<int>(frame->colour) : 0);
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
        ev.kind = raw[0] == kJsButtonDown ? NativeEvent::Kind::ButtonDown
                                          : NativeEvent::Kind::ButtonUp;
        ev.button = raw[1];
        ev.x = raw[2];
        ev.y = raw[3];
        break;
      case kJsKeyDown:
      case kJsKeyUp:
        ev.kind = raw[0] == kJsKeyDown ? NativeEvent::Kind::KeyDown : NativeEvent::Kind::KeyUp;
        ev.key = raw[1];
        break;
      case kJsMotion:
        ev.kind = NativeEvent::Kind::Motion;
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

  // A page has one thread: a wake comes from the program's own code (or a
  // timer of the page) and ends the next wait.
  void wake() override { kx_wake(); }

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
  // Room for `pixels`, every one written before it is read: growing it
  // clears nothing (clearing a whole screen's worth costs milliseconds of the
  // first paint).
  std::uint32_t* rgba_buffer(std::size_t pixels) {
    if (pixels > rgba_size_) {
      rgba_.reset(new std::uint32_t[pixels]);
      rgba_size_ = pixels;
    }
    return rgba_.get();
  }

  std::unique_ptr<std::uint32_t[]> rgba_;
  std::size_t rgba_size_ = 0;
};

}  // namespace

Backend& backend() {
  static WebBackend instance;
  return instance;
}

}  // namespace plat
