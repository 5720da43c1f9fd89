// The shell's two calls, passed to the backend with C strings.

#include "platform/shell.h"

#include "platform/backend.h"

namespace plat {

void set_window_title(const std::string& title) { backend().set_title(title.c_str()); }

bool set_clipboard_text(const std::string& text) {
  return backend().set_clipboard_text(text.c_str());
}

}  // namespace plat
