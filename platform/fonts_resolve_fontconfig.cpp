// Face finding on the desktop: fontconfig knows which faces are installed and
// which stand in for the names programs ask for; the faces built into the
// program are the last resort.

#include <fontconfig/fontconfig.h>

#include <errno.h>  // program_invocation_short_name

#include <strings.h>
#include <cstdio>
#include <cstring>

#include "platform/fonts_embedded.h"
#include "platform/fonts_resolve.h"

namespace plat::fonts {
namespace {

// Families that are drawn to the same metrics as the names programs ask for,
// so that a fixed layout still fits.
struct MetricTwin {
  const char* name;
  const char* twins[2];
};
constexpr MetricTwin kMetricTwins[] = {
    {"Arial", {"Liberation Sans", "Arimo"}},
    {"Times New Roman", {"Liberation Serif", "Tinos"}},
    {"Courier New", {"Liberation Mono", "Cousine"}},
};

bool have_fontconfig() {
  static const bool ready = FcInit() == FcTrue;
  return ready;
}

bool is_generic(const std::string& name) {
  return same_name(name, "serif") || same_name(name, "sans-serif") || same_name(name, "sans") ||
         same_name(name, "monospace");
}

const char* generic_for(int pitch_and_family) {
  const int family = pitch_and_family & 0xF0;
  const int pitch = pitch_and_family & 0x03;
  if (family == 16) return "serif";
  if (family == 48 || (family == 0 && pitch == 1)) return "monospace";
  return "sans-serif";
}

// Whether a match fontconfig made for `name` really is that face (or its
// metric twin), rather than the default it hands out for anything unknown.
bool real_match(FcPattern* match, const std::string& name) {
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
    const std::string f = reinterpret_cast<const char*>(family);
    if (same_name(f, name)) return true;
    for (const MetricTwin& twin : kMetricTwins) {
      if (!same_name(name, twin.name)) continue;
      for (const char* t : twin.twins)
        if (same_name(f, t)) return true;
    }
  }
  return false;
}

// The fontconfig match for a pattern, as a face description; false if there is none.
bool match_pattern(FcPattern* pattern, bool bold, bool italic, FcPattern** out) {
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  *out = FcFontMatch(nullptr, pattern, &result);
  return *out != nullptr;
}

bool face_from_match(FcPattern* match, ResolvedFace* face) {
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  int index = 0;
  if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) return false;
  if (FcPatternGetString(match, FC_FAMILY, 0, &family) != FcResultMatch) return false;
  if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  face->path = reinterpret_cast<const char*>(file);
  face->family = reinterpret_cast<const char*>(family);
  face->index = index;
  return true;
}

// Asks fontconfig for `name`; with `accept_any` the match stands whatever it
// is (generic names), else only a real match for the name does.
bool find_with_fontconfig(const std::string& name, bool parse, bool bold, bool italic,
                          bool accept_any, ResolvedFace* face) {
  if (!have_fontconfig()) return false;
  FcPattern* pattern = parse ? FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()))
                             : FcPatternCreate();
  if (pattern == nullptr) return false;
  if (!parse)
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPattern* match = nullptr;
  bool found = false;
  if (match_pattern(pattern, bold, italic, &match)) {
    found = (accept_any || real_match(match, name)) && face_from_match(match, face);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return found;
}

bool opens(const ResolvedFace& face) { return face_opens(face.path, face.index, nullptr); }

// When fontconfig finds nothing at all (no configuration, no font folders, or
// only faces FreeType cannot open): the faces built into the program, which
// are those the names map to anyway, so that every text still shows. Said
// once, since the user may wonder why the desktop's fonts are not used.
bool find_built_in(bool serif, bool bold, ResolvedFace* face) {
  const std::string wanted = std::string(serif ? "LiberationSerif" : "LiberationSans") +
                             (bold ? "-Bold" : "-Regular");
  int count = 0;
  const EmbeddedFace* faces = embedded_faces(&count);
  for (int i = 0; i < count; ++i) {
    if (wanted != faces[i].name) continue;
    face->path = faces[i].name;
    face->index = 0;
    face->data = faces[i].data;
    face->size = faces[i].size;
    if (!face_opens(*face, &face->family)) return false;
    static bool said = false;
    if (!said) {
      said = true;
      std::fprintf(stderr,
                   "%s: fontconfig finds no usable font; text is drawn in the built-in "
                   "Liberation Sans and Liberation Serif\n",
                   program_invocation_short_name);
    }
    return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<ResolvedFace> find_face(const std::string& name, int pitch_and_family, bool bold,
                                        bool italic) {
  auto face = std::make_unique<ResolvedFace>();
  if (same_name(name, "System")) {
    // The interface face of the desktop, bold as a system font is.
    if (find_with_fontconfig("sans-serif:bold", true, true, italic, true, face.get()) &&
        opens(*face))
      return face;
    if (find_built_in(false, true, face.get())) return face;
    return nullptr;
  }
  if (!name.empty() &&
      find_with_fontconfig(name, false, bold, italic, is_generic(name), face.get()) && opens(*face))
    return face;
  const char* generic = generic_for(pitch_and_family);
  if (find_with_fontconfig(generic, false, bold, italic, true, face.get()) && opens(*face))
    return face;
  if (find_built_in(std::strcmp(generic, "serif") == 0, bold, face.get())) return face;
  return nullptr;
}

}  // namespace plat::fonts
