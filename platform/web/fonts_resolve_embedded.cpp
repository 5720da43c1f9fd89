// Face finding in the browser: there is no fontconfig and no font folder, only
// the Liberation faces embedded in the program. The names the framework asks
// for map to them as fontconfig maps them on the desktop: "Arial" to
// Liberation Sans, "Times New Roman" to Liberation Serif, "System" to the sans
// face in bold; any other name falls back by family code (16 serif, anything
// else sans-serif).

#include <string>

#include "platform/fonts_resolve.h"

namespace plat::fonts {
namespace {

const char* const kSans = "/fonts/LiberationSans-Regular.ttf";
const char* const kSansBold = "/fonts/LiberationSans-Bold.ttf";
const char* const kSerif = "/fonts/LiberationSerif-Regular.ttf";
const char* const kSerifBold = "/fonts/LiberationSerif-Bold.ttf";

bool names_serif(const std::string& name) {
  return same_name(name, "Times New Roman") || same_name(name, "Liberation Serif") ||
         same_name(name, "Tinos") || same_name(name, "serif");
}

bool names_sans(const std::string& name) {
  return same_name(name, "Arial") || same_name(name, "Liberation Sans") ||
         same_name(name, "Arimo") || same_name(name, "sans-serif") || same_name(name, "sans");
}

}  // namespace

std::unique_ptr<ResolvedFace> find_face(const std::string& name, int pitch_and_family, bool bold,
                                        bool /*italic: no slanted faces are embedded*/) {
  bool serif = false;
  if (same_name(name, "System")) {
    bold = true;
  } else if (names_serif(name)) {
    serif = true;
  } else if (!names_sans(name)) {
    serif = (pitch_and_family & 0xF0) == 16;
  }
  auto face = std::make_unique<ResolvedFace>();
  face->path = serif ? (bold ? kSerifBold : kSerif) : (bold ? kSansBold : kSans);
  face->index = 0;
  if (!face_opens(face->path, face->index, &face->family)) return nullptr;
  return face;
}

}  // namespace plat::fonts
