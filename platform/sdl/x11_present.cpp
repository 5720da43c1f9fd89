/*
 * Keeps an X image in the window's own visual and copies areas of it to the window over SDL's
 * connection. X11Presenter owns one X11Image: attach() makes it once the visual proves to be true
 * colour, frame() sizes it and hands out its pixels, and put() shows an area. The pixels lie in
 * shared memory where the server can attach it, else they travel through the connection. The
 * image's destructor still talks to the server, so detach while the display is open.
 */
#include "platform/sdl/x11_present.h"

#include <SDL_syswm.h>

#include <cstdlib>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#endif

namespace plat {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

bool x11_handles(SDL_Window* window, Display** display, Window* xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  *display = info.info.x11.display;
  *xwindow = info.info.x11.window;
  return *display && *xwindow;
}

// A server that cannot map our segment (another machine's, one in another
// namespace) answers the attach with an error, which here only means: send
// the pixels over the connection instead.
bool g_attach_failed = false;
int note_attach_error(Display*, XErrorEvent*) {
  g_attach_failed = true;
  return 0;
}

}  // namespace

// Holds at most one XImage: with shared_ set its pixels lie in the segment that shm_ describes,
// otherwise in heap memory. There is no image before the first resize() or after a failed one, so
// buffer() needs a resize() that returned true.
class X11Image {
 public:
  X11Image(Display* display, Window window, Visual* visual, int depth)
      : display_(display), window_(window), visual_(visual), depth_(depth) {
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    // The server reads a shared segment's bytes as they lie, with no swapping by Xlib, so sharing
    // is tried only where the server's image order is least significant byte first.
    shm_possible_ = XShmQueryExtension(display_) && ImageByteOrder(display_) == LSBFirst &&
                    !std::getenv("KESTRATE_NO_SHM");
  }
  ~X11Image() {
    release();
    XFreeGC(display_, gc_);
  }

  bool resize(int width, int height) {
    if (image_ && width == image_->width && height == image_->height) return true;
    release();
    if (width <= 0 || height <= 0) return false;
    // A refused attach clears shm_possible_, so later sizes go straight to plain memory; a segment
    // that could not be created is tried again at the next size.
    if (shm_possible_ && make_shared(width, height)) return true;
    return make_plain(width, height);
  }

  FrameBuffer buffer() const {
    FrameBuffer f;
    f.pixels = image_->data;
    f.pitch = image_->bytes_per_line;
    f.width = image_->width;
    f.height = image_->height;
    // Taken from the storage size, not the depth: 15-bit pixels stored in 16 bits give 2 bytes,
    // 24-bit ones stored in 32 give 4.
    f.layout.bytes = image_->bits_per_pixel / 8;
    f.layout.red = static_cast<std::uint32_t>(visual_->red_mask);
    f.layout.green = static_cast<std::uint32_t>(visual_->green_mask);
    f.layout.blue = static_cast<std::uint32_t>(visual_->blue_mask);
    return f;
  }

  void put(const Rect& r) {
    if (!image_) return;
    const Rect a = intersect(r, Rect{0, 0, image_->width, image_->height});
    if (is_empty(a)) return;
    const unsigned w = static_cast<unsigned>(a.right - a.left);
    const unsigned h = static_cast<unsigned>(a.bottom - a.top);
    if (shared_) {
      XShmPutImage(display_, window_, gc_, image_, a.left, a.top, a.left, a.top, w, h, False);
      // The server reads the segment after the call returns; the next
      // drawing into it must wait until it has.
      XSync(display_, False);
    } else {
      // Xlib has taken the pixels by the time this returns, so the image may be drawn into again
      // without waiting for the server; a flush is enough.
      XPutImage(display_, window_, gc_, image_, a.left, a.top, a.left, a.top, w, h);
      XFlush(display_);
    }
  }

 private:
  bool make_shared(int width, int height) {
    image_ = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr,
                             &shm_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!image_) return false;
    const std::size_t size = static_cast<std::size_t>(image_->bytes_per_line) * height;
    shm_.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (shm_.shmid < 0) return drop_shared();
    shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    // Removed at once: the segment lives until both sides have detached,
    // and no crash can leave it behind.
    shmctl(shm_.shmid, IPC_RMID, nullptr);
    if (shm_.shmaddr == reinterpret_cast<char*>(-1)) return drop_shared();
      // The pages all at once, instead of one fault each as the first frame is
      // written: a 4K frame is 8000 pages.
#if defined(MADV_POPULATE_WRITE)
    madvise(shm_.shmaddr, size, MADV_POPULATE_WRITE);
#endif
    shm_.readOnly = False;
    // Errors of earlier requests go to the handler they belong to before it is replaced. The XSync
    // after the attach brings its error in while note_attach_error is still set; later it would
    // reach the previous handler.
    XSync(display_, False);
    g_attach_failed = false;
    auto* previous = XSetErrorHandler(note_attach_error);
    XShmAttach(display_, &shm_);
    XSync(display_, False);
    XSetErrorHandler(previous);
    if (g_attach_failed) {
      shm_possible_ = false;
      return drop_shared();
    }
    shared_ = true;
    return true;
  }

  // Undoes make_shared() from whatever stage it reached, and returns false so that a failing step
  // can return it directly. shmat() reports failure as -1, not null, hence the two tests before
  // unmapping.
  bool drop_shared() {
    if (shm_.shmaddr && shm_.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shm_.shmaddr);
    shm_ = XShmSegmentInfo{};
    if (image_) {
      image_->data = nullptr;
      XDestroyImage(image_);
      image_ = nullptr;
    }
    return false;
  }

  bool make_plain(int width, int height) {
    image_ = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                          static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!image_) return false;
    // Written in this machine's order; Xlib swaps for a server of the other.
    image_->byte_order = LSBFirst;
    // calloc, because XDestroyImage releases the data with free(). Xlib worked out the row length,
    // padded to 32 bits: 5 pixels of 16 bits need 10 bytes and take 12.
    image_->data = static_cast<char*>(
        std::calloc(static_cast<std::size_t>(image_->bytes_per_line) * height, 1));
    if (!image_->data) {
      XDestroyImage(image_);
      image_ = nullptr;
      return false;
    }
    return true;
  }

  void release() {
    if (!image_) return;
    if (shared_) {
      XShmDetach(display_, &shm_);
      XSync(display_, False);
      shared_ = false;
      drop_shared();
      return;
    }
    XDestroyImage(image_);  // frees the pixels too
    image_ = nullptr;
  }

  Display* display_;
  Window window_;
  Visual* visual_;
  int depth_;
  GC gc_;
  bool shm_possible_ = false;
  bool shared_ = false;
  XShmSegmentInfo shm_{};
  XImage* image_ = nullptr;
};

// Any earlier image goes first, so a failed attach leaves the presenter detached.
bool X11Presenter::attach(SDL_Window* window, const char** why) {
  detach();
  Display* display = nullptr;
  Window xwindow = 0;
  if (!x11_handles(window, &display, &xwindow)) {
    *why = "the window is not on an X11 display";
    return false;
  }
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, xwindow, &attributes) || !attributes.visual) {
    *why = "the X11 window has no visual";
    return false;
  }
  if (attributes.visual->c_class != TrueColor) {
    *why = "the screen has no true-colour visual to show the picture in";
    return false;
  }
  image_ = std::make_unique<X11Image>(display, xwindow, attributes.visual, attributes.depth);
  return true;
}

unsigned long true_colour_visual_for(SDL_Window* window) {
  Display* display = nullptr;
  Window xwindow = 0;
  if (!x11_handles(window, &display, &xwindow)) return 0;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, xwindow, &attributes) || !attributes.visual) return 0;
  if (attributes.visual->c_class == TrueColor) return 0;
  XVisualInfo wanted{};
  wanted.screen = XScreenNumberOfScreen(attributes.screen);
  wanted.c_class = TrueColor;
  int count = 0;
  XVisualInfo* found = XGetVisualInfo(display, VisualScreenMask | VisualClassMask, &wanted, &count);
  // The screen's own depth where it has true colour, else the deepest.
  unsigned long id = 0;
  int depth = 0;
  // A visual of the window's own depth ends the choice; until one turns up, a deeper visual
  // replaces a shallower one. For an 8-bit window, 24 then 32 gives 32; for a 24-bit window, 32
  // then 24 gives 24.
  for (int k = 0; k < count; ++k) {
    const bool own_depth = found[k].depth == attributes.depth;
    if ((own_depth || found[k].depth > depth) && found[k].depth <= 32 &&
        depth != attributes.depth) {
      depth = found[k].depth;
      id = found[k].visualid;
    }
  }
  if (found) XFree(found);
  return id;
}

#else  // an SDL without X11: nothing is ever attached

class X11Image {};

bool X11Presenter::attach(SDL_Window*, const char** why) {
  *why = "no X11 support";
  return false;
}

unsigned long true_colour_visual_for(SDL_Window*) { return 0; }

#endif

// Both are defined here because unique_ptr needs the complete X11Image to delete it.
X11Presenter::X11Presenter() = default;
X11Presenter::~X11Presenter() = default;

void X11Presenter::detach() { image_.reset(); }

bool X11Presenter::attached() const { return image_ != nullptr; }

// The pixels in `out` belong to the image: a call with another size, or detach(), frees them. On
// false `out` is left untouched.
bool X11Presenter::frame(int width, int height, FrameBuffer* out) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (!image_ || !image_->resize(width, height)) return false;
  *out = image_->buffer();
  return true;
#else
  (void)width, (void)height, (void)out;
  return false;
#endif
}

void X11Presenter::put(const Rect& area) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (image_) image_->put(area);
#else
  (void)area;
#endif
}

}  // namespace plat
