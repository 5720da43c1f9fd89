// The faces built into the desktop program (made at build time by
// platform/fonts_embedded.cmake): the Liberation faces that the typeface
// names map to, the text's last resort when no font can be found otherwise.
#pragma once

#include <cstddef>

namespace plat::fonts {

struct EmbeddedFace {
  const char* name;  // the file's name without ".ttf", e.g. "LiberationSans-Bold"
  const unsigned char* data;
  std::size_t size;
  const char* source;  // the installed file it was made from
};

// All of them; `count` is set to their number.
const EmbeddedFace* embedded_faces(int* count);

}  // namespace plat::fonts
