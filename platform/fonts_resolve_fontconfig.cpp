// Face finding on the desktop: fontconfig knows which faces are installed and
// which stand in for the names programs ask for.

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <strings.h>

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

// Known Debian files, used only when fontconfig finds nothing at all.
struct LastResort {
  bool serif;
  bool bold;
  const char* path;
};
constexpr LastResort kLastResorts[] = {
    {true, false, "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf"},
    {true, true, "/usr/share/fonts/truetype/liberation/LiberationSerif-Bold.ttf"},
    {false, false, "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"},
    {false, true, "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"},
    {false, false, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {false, true, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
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
  if (!parse) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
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

bool find_last_resort(bool serif, bool bold, ResolvedFace* face) {
  for (int pass = 0; pass < 2; ++pass) {
    for (const LastResort& lr : kLastResorts) {
      // First the wanted family and weight, then anything that opens.
      if (pass == 0 && (lr.serif != serif || lr.bold != bold)) continue;
      std::string family;
      if (!face_opens(lr.path, 0, &family)) continue;
      face->path = lr.path;
      face->index = 0;
      face->family = family;
      return true;
    }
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
    if (find_last_resort(false, true, face.get())) return face;
    return nullptr;
  }
  if (!name.empty() &&
      find_with_fontconfig(name, false, bold, italic, is_generic(name), face.get()) &&
      opens(*face))
    return face;
  const char* generic = generic_for(pitch_and_family);
  if (find_with_fontconfig(generic, false, bold, italic, true, face.get()) && opens(*face))
    return face;
  if (find_last_resort(std::strcmp(generic, "serif") == 0, bold, face.get())) return face;
  return nullptr;
}

}  // namespace plat::fonts
