// The clipboard's one call, passed to the backend.

#include "platform/clipboard.h"

#include "platform/backend.h"

namespace plat {

bool set_clipboard_text(const std::string& text) {
  return backend().set_clipboard_text(text.c_str());
}

}  // namespace plat
