/*
 * Settles which video drivers SDL may try by setting its driver hint, so it has to run before
 * SDL's video starts. A list from the environment is filtered first; if it holds no names, the
 * choice is x11, with wayland behind it when a compositor accepts a connection. That test is a
 * plain connect on the Unix socket a Wayland client would use, closed again at once, so it needs
 * no Wayland library.
 */
#include "platform/sdl/sdl_driver.h"

#include <SDL.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace plat {

const char* wayland_display_name() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name && *name ? name : "wayland-0";
}

namespace {

// Empty items are dropped, so "x11,,wayland" gives two names and a null list gives none. Spaces
// stay part of a name.
std::vector<std::string> split_list(const char* list) {
  std::vector<std::string> names;
  std::stringstream in(list ? list : "");
  std::string name;
  while (std::getline(in, name, ',')) {
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

std::string join_list(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : ",") + n;
  return list;
}

// Where libwayland-client connects: $WAYLAND_DISPLAY (wayland-0 when unset)
// in $XDG_RUNTIME_DIR, or $WAYLAND_DISPLAY itself when it is a path.
bool socket_path(std::string* path, std::string* why) {
  const char* name = wayland_display_name();
  if (name[0] == '/') {
    *path = name;
    return true;
  }
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (!dir || !*dir) {
    *why = "XDG_RUNTIME_DIR is not set, so there is no Wayland compositor to find";
    return false;
  }
  *path = std::string(dir) + "/" + name;
  return true;
}

}  // namespace

bool wayland_compositor_answers(std::string* why) {
  std::string scratch;
  std::string& reason = why ? *why : scratch;
  // WAYLAND_SOCKET hands a client an already open connection by its descriptor number, so there is
  // no path to try.
  if (const char* given = std::getenv("WAYLAND_SOCKET"); given && *given) return true;
  std::string path;
  if (!socket_path(&path, &reason)) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path needs room for its terminating zero too, which the memcpy below copies, so a path of
  // exactly this size is refused.
  if (path.size() >= sizeof address.sun_path) {
    reason = "the Wayland socket's path is too long: " + path;
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    reason = std::string("no socket for Wayland: ") + std::strerror(errno);
    return false;
  }
  const bool answered = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
                        0;
  // Reads errno before close, which may overwrite it.
  if (!answered) reason = "no Wayland compositor at " + path + ": " + std::strerror(errno);
  close(fd);
  return answered;
}

bool choose_video_driver(std::string* why) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked && *asked) {
    std::vector<std::string> names = split_list(asked);
    std::vector<std::string> usable;
    std::string wayland_why;
    for (const std::string& n : names) {
      // Only wayland is tested; other names pass in their order, so "wayland,x11" without a
      // compositor becomes "x11".
      if (n == "wayland" && !wayland_compositor_answers(&wayland_why)) continue;
      usable.push_back(n);
    }
    // A list of nothing but commas also leaves no usable name, but gives no reason, and goes on to
    // the default below.
    if (usable.empty() && !wayland_why.empty()) {
      *why = wayland_why;
      return false;
    }
    if (!usable.empty()) {
      // Overriding the environment's own value, which SDL would read first.
      SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, join_list(usable).c_str(), SDL_HINT_OVERRIDE);
      return true;
    }
  }
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER,
                          wayland_compositor_answers(nullptr) ? "x11,wayland" : "x11",
                          SDL_HINT_OVERRIDE);
  return true;
}

}  // namespace plat
