// The real-window backend: one SDL window showing the software surface,
// scaled by a whole factor on large screens, and its input turned into native
// events. Everything is drawn in software, so the same pixels reach a desktop
// with a GPU and an X server without one.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/connect_failure.h"
#include "platform/sdl/sdl_scale.h"
#include "platform/sdl/x11_errors.h"
#include "platform/sdl/x11_frame.h"

namespace plat {
namespace {

// Virtual key codes for the keys that have one worth naming; letters and
// digits are their upper-case characters.
int virtual_key(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return key;
  if (key >= SDLK_F1 && key <= SDLK_F12) return 0x70 + (key - SDLK_F1);
  switch (key) {
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_TAB: return 0x09;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 0x0D;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 0x10;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 0x11;
    case SDLK_LALT:
    case SDLK_RALT: return 0x12;
    case SDLK_ESCAPE: return 0x1B;
    case SDLK_SPACE: return 0x20;
    case SDLK_PAGEUP: return 0x21;
    case SDLK_PAGEDOWN: return 0x22;
    case SDLK_END: return 0x23;
    case SDLK_HOME: return 0x24;
    case SDLK_LEFT: return 0x25;
    case SDLK_UP: return 0x26;
    case SDLK_RIGHT: return 0x27;
    case SDLK_DOWN: return 0x28;
    case SDLK_INSERT: return 0x2D;
    case SDLK_DELETE: return 0x2E;
    default: return 0;
  }
}

class SdlBackend final : public Backend {
 public:
  ~SdlBackend() override {
    close_window();
    if (connected_) SDL_Quit();
  }

  bool connect() override {
    if (connected_) return true;
    // An idle board game should let the screen blank; Ctrl+C and signals end
    // the process the ordinary way; closing the one window is reported as a
    // close, not also as a quit.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Only a desktop is a display: left to itself SDL falls back to drivers
    // that draw nowhere, and the program would run unseen. Wayland is only
    // tried where a compositor can be looked for, since its client library
    // complains on standard error otherwise. SDL_VIDEODRIVER, when set, wins.
    const bool wayland_possible = std::getenv("WAYLAND_DISPLAY") || std::getenv("XDG_RUNTIME_DIR");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland_possible ? "x11,wayland" : "x11");
    // Before SDL's own error handler, which passes errors on to ours.
    install_x11_error_handlers();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      connect_failure_ = describe_connect_failure(SDL_GetError());
      return false;
    }
    connected_ = true;
    // On X11 the window's pixels go straight to the server; otherwise SDL
    // would start a GL renderer (with its threads and shader cache) only to
    // copy a picture that is already finished.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) {
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
      SDL_Rect bounds;
      if (SDL_GetDisplayBounds(0, &bounds) != 0) {
        connect_failure_ = describe_connect_failure(SDL_GetError());
        SDL_Quit();
        connected_ = false;
        return false;
      }
      mode.w = bounds.w;
      mode.h = bounds.h;
    }
    screen_w_ = mode.w;
    screen_h_ = mode.h;
    scale_ = display_scale(screen_w_, screen_h_);
    return true;
  }

  std::string connect_failure() override { return connect_failure_; }

  int screen_width() override { return screen_w_ / scale_; }
  int screen_height() override { return screen_h_ / scale_; }

  bool open_window(const char* class_name, const char* caption, int x, int y, int width,
                   int height, int* client_width, int* client_height) override {
    if (!connected_ || window_) return false;
    if (!use_class_name(class_name)) return false;
    outer_x_ = x * scale_;
    outer_y_ = y * scale_;
    outer_w_ = std::max(1, width * scale_);
    outer_h_ = std::max(1, height * scale_);
    // Sized as the outer frame at first; the frame comes off before mapping
    // when the window manager says how wide it is, else once it shows it.
    window_ = SDL_CreateWindow(caption ? caption : "", outer_x_, outer_y_, outer_w_, outer_h_,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!window_) return false;
    watch_x11_window(window_);
    shown_ = false;
    first_expose_pending_ = false;
    fitted_ = false;
    refitted_ = false;
    fit_before_mapping();
    report_client_size(client_width, client_height);
    return true;
  }

  void show_window() override {
    if (!window_ || shown_) return;
    SDL_ShowWindow(window_);
    shown_ = true;
    first_expose_pending_ = true;
    // The frame, if the window manager has said already, is among the events
    // that mapping brought; otherwise a later window event brings it.
    SDL_PumpEvents();
    fit_to_frame();
  }

  void close_window() override {
    if (!window_) return;
    watch_x11_window(nullptr);
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    shown_ = false;
  }

  void present(const Surface& surface, const Rect& area) override {
    if (!window_ || surface.width <= 0 || surface.height <= 0) return;
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    if (!screen) return;
    const Rect whole{0, 0, surface.width, surface.height};
    const Rect visible{0, 0, screen->w / scale_, screen->h / scale_};
    const Rect r = intersect(intersect(area, whole), visible);
    if (is_empty(r)) return;

    const int f = scale_;
    const int out_w = (r.right - r.left) * f;
    const int out_h = (r.bottom - r.top) * f;
    // Blow the area up with whole pixels first, then let SDL convert it to
    // whatever the window's format is.
    scaled_.resize(static_cast<std::size_t>(out_w) * out_h);
    for (int sy = r.top; sy < r.bottom; ++sy) {
      Colour* row = &scaled_[static_cast<std::size_t>(sy - r.top) * f * out_w];
      const Colour* src = &surface.pixels[static_cast<std::size_t>(sy) * surface.width];
      for (int sx = r.left; sx < r.right; ++sx) {
        std::fill_n(row + (sx - r.left) * f, f, src[sx]);
      }
      for (int k = 1; k < f; ++k) std::copy_n(row, out_w, row + k * out_w);
    }

    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return;
    Uint8* dst = static_cast<Uint8*>(screen->pixels) + static_cast<std::size_t>(r.top) * f * screen->pitch +
                 static_cast<std::size_t>(r.left) * f * screen->format->BytesPerPixel;
    SDL_ConvertPixels(out_w, out_h, SDL_PIXELFORMAT_XBGR8888, scaled_.data(),
                      out_w * static_cast<int>(sizeof(Colour)), screen->format->format, dst,
                      screen->pitch);
    SDL_Rect shown{r.left * f, r.top * f, out_w, out_h};
    extend_to_window_edges(screen, r, visible, &shown);
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    SDL_UpdateWindowSurfaceRects(window_, &shown, 1);
  }

  // A client whose size is no whole multiple of the scale has a strip of
  // fewer than `scale_` screen pixels beyond the last surface pixel; it repeats
  // the last column and row, so no stale pixels show at the window's edges.
  void extend_to_window_edges(SDL_Surface* screen, const Rect& r, const Rect& visible,
                              SDL_Rect* shown) {
    const int f = scale_;
    const int bpp = screen->format->BytesPerPixel;
    auto* base = static_cast<Uint8*>(screen->pixels);
    const int right = visible.right * f, bottom = visible.bottom * f;
    const int top_row = r.top * f;
    int last_row = r.bottom * f;
    if (r.bottom == visible.bottom && screen->h > bottom) {
      for (int y = bottom; y < screen->h; ++y) {
        const std::size_t from = static_cast<std::size_t>(shown->x) * bpp;
        std::memcpy(base + static_cast<std::size_t>(y) * screen->pitch + from,
                    base + static_cast<std::size_t>(bottom - 1) * screen->pitch + from,
                    static_cast<std::size_t>(shown->w) * bpp);
      }
      last_row = screen->h;
      shown->h = last_row - top_row;
    }
    if (r.right == visible.right && screen->w > right) {
      for (int y = top_row; y < last_row; ++y) {
        Uint8* row = base + static_cast<std::size_t>(y) * screen->pitch;
        const Uint8* edge = row + static_cast<std::size_t>(right - 1) * bpp;
        for (int x = right; x < screen->w; ++x) std::memcpy(row + static_cast<std::size_t>(x) * bpp, edge, bpp);
      }
      shown->w = screen->w - shown->x;
    }
  }

  bool next_event(NativeEvent* event, bool wait) override {
    if (!connected_) return false;
    SDL_Event e;
    for (;;) {
      if (wait) {
        if (!SDL_WaitEvent(&e)) return false;
      } else if (!SDL_PollEvent(&e)) {
        return false;
      }
      if (translate(e, event)) return true;
    }
  }

  int message_box(bool owned, const char* text, const char* caption, unsigned flags) override {
    const bool yes_no = (flags & 0xF) == kBoxYesNo;
    SDL_MessageBoxButtonData ok[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
         kAnswerOk, "OK"}};
    SDL_MessageBoxButtonData yes_or_no[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kAnswerYes, "Yes"},
        {0, kAnswerNo, "No"}};
    SDL_MessageBoxData box{};
    // There is no question-mark icon; the information icon stands in for it.
    if (flags & kBoxIconStop) {
      box.flags = SDL_MESSAGEBOX_ERROR;
    } else if (flags & (kBoxIconInformation | kBoxIconQuestion)) {
      box.flags = SDL_MESSAGEBOX_INFORMATION;
    }
    box.flags |= SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = owned ? window_ : nullptr;
    box.title = caption ? caption : "";
    box.message = text ? text : "";
    box.numbuttons = yes_no ? 2 : 1;
    box.buttons = yes_no ? yes_or_no : ok;
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return kAnswerNone;
    // Closed by the window manager instead of a button: the box has been
    // answered all the same, with its harmless choice.
    if (pressed < 0) return yes_no ? kAnswerNo : kAnswerOk;
    return pressed;
  }

  bool paced_pauses() override { return true; }

  // A pause is a time without requests to the server: one that goes away
  // meanwhile must still end the program at once.
  void wait_in_pause(double seconds) override {
    if (!wait_watching_x11_connection(window_, seconds)) Backend::wait_in_pause(seconds);
  }

 private:
  // SDL names the X11 window class from SDL_VIDEO_X11_WMCLASS when its video
  // part starts, so a class other than the one it started with needs a
  // restart of that part (before any window exists).
  bool use_class_name(const char* class_name) {
    if (!class_name || !*class_name || class_name_ == class_name) return true;
    const char* current = std::getenv("SDL_VIDEO_X11_WMCLASS");
    const bool same = current && class_name_.empty() && std::strcmp(current, class_name) == 0;
    setenv("SDL_VIDEO_X11_WMCLASS", class_name, 1);
    class_name_ = class_name;
    if (same) return true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      SDL_Quit();
      connected_ = false;
      return false;
    }
    return true;
  }

  // A window manager answers the frame request within a few milliseconds;
  // one that has not after this long is not going to, and start-up goes on.
  static constexpr int kFrameAnswerMs = 250;

  // The client area is the asked-for outer size less the frame the window
  // manager puts round it. Asked before mapping, so that the first paint is
  // already on the final size and the window's first showing is its only
  // paint. Without a window manager nothing is asked and nothing waits: there
  // is no frame and the client is the whole outer size.
  void fit_before_mapping() {
    if (!on_x11(window_)) return;  // other drivers place their windows themselves
    FrameExtents frame;
    if (!request_frame_extents(window_, kFrameAnswerMs, &frame)) return;
    SDL_SetWindowSize(window_, std::max(1, outer_w_ - frame.left - frame.right),
                      std::max(1, outer_h_ - frame.top - frame.bottom));
    place_frame_corner(window_, outer_x_, outer_y_);
    fitted_ = true;
    fitted_frame_ = frame;
  }

  // The same fit once the window manager reports the frame after mapping:
  // for a manager that did not answer before, or whose frame turned out
  // otherwise than it said. Once only: later frame changes (maximising, the
  // user resizing) are left to the user.
  void fit_to_frame() {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return;
    if (top == 0 && left == 0 && bottom == 0 && right == 0) return;
    if (refitted_) return;
    if (fitted_ && left == fitted_frame_.left && right == fitted_frame_.right &&
        top == fitted_frame_.top && bottom == fitted_frame_.bottom) {
      return;
    }
    refitted_ = true;
    SDL_SetWindowSize(window_, std::max(1, outer_w_ - left - right),
                      std::max(1, outer_h_ - top - bottom));
    // SDL places the client area; the frame goes where the outer position says.
    SDL_SetWindowPosition(window_, outer_x_ + left, outer_y_ + top);
  }

  void report_client_size(int* width, int* height) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    reported_w_ = w;
    reported_h_ = h;
    if (width) *width = w / scale_;
    if (height) *height = h / scale_;
  }

  static int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

  bool translate(const SDL_Event& e, NativeEvent* out) {
    *out = NativeEvent{};
    switch (e.type) {
      case SDL_QUIT:
        out->kind = NativeEvent::Kind::Close;
        return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (!window_ || e.button.windowID != SDL_GetWindowID(window_)) return false;
        if (e.button.button < SDL_BUTTON_LEFT || e.button.button > SDL_BUTTON_RIGHT) return false;
        // The pointer stays grabbed while a button is held, so a release can
        // come from outside the window; only what happens over the client
        // area is input to it.
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (e.button.x < 0 || e.button.y < 0 || e.button.x >= w || e.button.y >= h) return false;
        // Input means the window is on screen: an expose that never came
        // for the showing must not swallow a later real one.
        first_expose_pending_ = false;
        out->kind = e.type == SDL_MOUSEBUTTONDOWN ? NativeEvent::Kind::ButtonDown
                                                  : NativeEvent::Kind::ButtonUp;
        out->button = e.button.button;  // SDL numbers them 1 left, 2 middle, 3 right too
        out->x = floor_div(e.button.x, scale_);
        out->y = floor_div(e.button.y, scale_);
        return true;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const int key = virtual_key(e.key.keysym.sym);
        if (key == 0) return false;
        out->kind = e.type == SDL_KEYDOWN ? NativeEvent::Kind::KeyDown : NativeEvent::Kind::KeyUp;
        out->key = key;
        return true;
      }
      case SDL_WINDOWEVENT:
        if (!window_ || e.window.windowID != SDL_GetWindowID(window_)) return false;
        fit_to_frame();
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            out->kind = NativeEvent::Kind::Close;
            return true;
          case SDL_WINDOWEVENT_EXPOSED:
            // The first expose of a freshly shown window is that showing,
            // which has been painted already.
            if (first_expose_pending_) {
              first_expose_pending_ = false;
              return false;
            }
            out->kind = NativeEvent::Kind::Expose;
            return true;
          case SDL_WINDOWEVENT_RESTORED:
            out->kind = NativeEvent::Kind::Expose;
            return true;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Setting the size that was reported already (the fit before
            // mapping) comes back as a change; the client has that size.
            if (e.window.data1 == reported_w_ && e.window.data2 == reported_h_) return false;
            reported_w_ = e.window.data1;
            reported_h_ = e.window.data2;
            out->kind = NativeEvent::Kind::Resize;
            out->width = e.window.data1 / scale_;
            out->height = e.window.data2 / scale_;
            return true;
          default:
            return false;
        }
      default:
        return false;
    }
  }

  bool connected_ = false;
  std::string connect_failure_;
  int screen_w_ = 0;
  int screen_h_ = 0;
  int scale_ = 1;
  std::string class_name_;
  SDL_Window* window_ = nullptr;
  bool shown_ = false;
  bool first_expose_pending_ = false;
  int outer_x_ = 0, outer_y_ = 0, outer_w_ = 0, outer_h_ = 0;
  bool fitted_ = false;    // before mapping, to fitted_frame_
  bool refitted_ = false;  // after mapping
  FrameExtents fitted_frame_;
  int reported_w_ = 0, reported_h_ = 0;  // the client size the core knows, in window pixels
  std::vector<Colour> scaled_;
};

}  // namespace

Backend& backend() {
  static SdlBackend instance;
  return instance;
}

}  // namespace plat
