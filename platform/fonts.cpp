#include "platform/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <strings.h>
#include <tuple>

namespace plat::fonts {

struct SizedFaceImpl {
  const ResolvedFace* resolved = nullptr;
  FT_Face face = nullptr;
  int cell_height = 0;
  int ascent = 0;
};

namespace {

constexpr int kDefaultCellHeight = 16;
// A cell this tall already fills any screen; larger requests would only make
// glyph bitmaps of gigabytes.
constexpr int kMaxCellHeight = 2048;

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

bool same_name(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str()) == 0;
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

struct Library {
  FT_Library ft = nullptr;
  bool fontconfig = false;

  using ResolveKey = std::tuple<std::string, int, bool, bool>;
  std::map<ResolveKey, std::unique_ptr<ResolvedFace>> resolved;
  using SizeKey = std::tuple<const ResolvedFace*, int, bool>;  // face, height, height is em
  std::map<SizeKey, std::unique_ptr<SizedFace>> sized;
  // The framework asks again and again for the same few fonts: remember the
  // request that was last turned into a sized face.
  std::tuple<std::string, int, int, bool, bool> last_request;
  SizedFace* last_sized = nullptr;

  Library() {
    if (FT_Init_FreeType(&ft) != 0) ft = nullptr;
    fontconfig = FcInit() == FcTrue;
  }
};

// Kept for the whole run, also past static destruction: text may be drawn from
// a paint that ends the process.
Library& library() {
  static Library* lib = new Library;
  return *lib;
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
  if (!library().fontconfig) return false;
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

bool opens(const ResolvedFace& face) {
  FT_Face f = nullptr;
  if (library().ft == nullptr || FT_New_Face(library().ft, face.path.c_str(), face.index, &f) != 0)
    return false;
  FT_Done_Face(f);
  return true;
}

bool find_last_resort(bool serif, bool bold, ResolvedFace* face) {
  for (int pass = 0; pass < 2; ++pass) {
    for (const LastResort& lr : kLastResorts) {
      // First the wanted family and weight, then anything that opens.
      if (pass == 0 && (lr.serif != serif || lr.bold != bold)) continue;
      FT_Face f = nullptr;
      if (library().ft == nullptr || FT_New_Face(library().ft, lr.path, 0, &f) != 0) continue;
      face->path = lr.path;
      face->index = 0;
      face->family = f->family_name ? f->family_name : "";
      FT_Done_Face(f);
      return true;
    }
  }
  return false;
}

std::unique_ptr<ResolvedFace> resolve_uncached(const std::string& name, int pitch_and_family,
                                               bool bold, bool italic) {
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

// Windows ascent and descent in font units, from the OS/2 table where there is
// one.
void win_metrics(FT_Face face, long* ascent, long* descent) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    *ascent = os2->usWinAscent;
    *descent = os2->usWinDescent;
  } else {
    *ascent = face->ascender;
    *descent = -face->descender;
  }
  if (*ascent + *descent <= 0) {
    *ascent = face->units_per_EM * 4 / 5;
    *descent = face->units_per_EM - *ascent;
  }
}

long round_div(long a, long b) { return (2 * a + b) / (2 * b); }  // a >= 0, b > 0

std::unique_ptr<SizedFaceImpl> open_sized(const ResolvedFace* resolved, int height, bool em) {
  auto impl = std::make_unique<SizedFaceImpl>();
  impl->resolved = resolved;
  if (FT_New_Face(library().ft, resolved->path.c_str(), resolved->index, &impl->face) != 0)
    return nullptr;
  FT_Face face = impl->face;
  long win_ascent = 0;
  long win_descent = 0;
  win_metrics(face, &win_ascent, &win_descent);
  const long units = win_ascent + win_descent;
  const long upem = face->units_per_EM > 0 ? face->units_per_EM : units;

  long em_64;  // the em size in 1/64 pixel
  if (em) {
    impl->cell_height = static_cast<int>(std::max(1L, round_div(units * height, upem)));
    impl->ascent = static_cast<int>(round_div(win_ascent * height, upem));
    em_64 = static_cast<long>(height) * 64;
  } else {
    impl->cell_height = height;
    impl->ascent = static_cast<int>(round_div(win_ascent * height, units));
    em_64 = round_div(static_cast<long>(height) * upem * 64, units);
  }
  if (FT_IS_SCALABLE(face)) {
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
    request.height = std::max(64L, em_64);
    if (FT_Request_Size(face, &request) != 0) {
      FT_Done_Face(face);
      return nullptr;
    }
  } else if (face->num_fixed_sizes > 0) {
    FT_Select_Size(face, 0);
  }
  return impl;
}

}  // namespace

const ResolvedFace* resolve_face(const std::string& name, int pitch_and_family, bool bold,
                                 bool italic) {
  Library& lib = library();
  const Library::ResolveKey key{name, pitch_and_family & 0xF3, bold, italic};
  auto it = lib.resolved.find(key);
  if (it == lib.resolved.end())
    it = lib.resolved.emplace(key, resolve_uncached(name, pitch_and_family, bold, italic)).first;
  return it->second.get();
}

SizedFace::SizedFace(std::unique_ptr<SizedFaceImpl> impl) : impl_(std::move(impl)) {
  cell_height_ = impl_->cell_height;
  ascent_ = impl_->ascent;
}

SizedFace::~SizedFace() {
  if (impl_ && impl_->face) FT_Done_Face(impl_->face);
}

const ResolvedFace& SizedFace::resolved() const { return *impl_->resolved; }

bool SizedFace::bold() const { return (impl_->face->style_flags & FT_STYLE_FLAG_BOLD) != 0; }

const Glyph& SizedFace::glyph(unsigned char c) {
  std::unique_ptr<Glyph>& slot = glyphs_[c];
  if (slot) return *slot;
  slot = std::make_unique<Glyph>();
  FT_Face face = impl_->face;
  const FT_UInt index = FT_Get_Char_Index(face, c);
  // Hinted and antialiased: crisp stems, smooth curves, the same pixels on
  // every run.
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return *slot;
  slot->advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return *slot;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  slot->left = face->glyph->bitmap_left;
  slot->top = face->glyph->bitmap_top;
  slot->width = static_cast<int>(bitmap.width);
  slot->rows = static_cast<int>(bitmap.rows);
  slot->coverage.resize(static_cast<std::size_t>(slot->width) * slot->rows);
  const int pitch = bitmap.pitch;
  for (int row = 0; row < slot->rows; ++row) {
    const unsigned char* src = pitch >= 0 ? bitmap.buffer + static_cast<long>(row) * pitch
                                          : bitmap.buffer + static_cast<long>(slot->rows - 1 - row) * -pitch;
    for (int col = 0; col < slot->width; ++col) {
      std::uint8_t value;
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
        value = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
      else
        value = src[col];
      slot->coverage[static_cast<std::size_t>(row) * slot->width + col] = value;
    }
  }
  return *slot;
}

int SizedFace::text_width(const char* text, int length) {
  int width = 0;
  for (int i = 0; i < length; ++i) width += glyph(static_cast<unsigned char>(text[i])).advance;
  return width;
}

std::string requested_name(const FontData* font) {
  if (font == nullptr || (font->system && font->face.empty())) return "System";
  return font->face;
}

SizedFace* sized_face(const FontData* font) {
  Library& lib = library();
  if (lib.ft == nullptr) return nullptr;
  const FontRequest request = font ? font->request : FontRequest{};
  const std::string name = requested_name(font);
  const bool bold = request.weight >= 600;
  auto wanted = std::make_tuple(name, request.height, request.pitch_and_family, bold,
                                request.italic);
  if (lib.last_sized != nullptr && wanted == lib.last_request) return lib.last_sized;

  const ResolvedFace* resolved = resolve_face(name, request.pitch_and_family, bold, request.italic);
  if (resolved == nullptr) return nullptr;

  bool em = false;
  int height = request.height;
  if (height == 0) {
    height = kDefaultCellHeight;
  } else if (height < 0) {
    em = true;
    height = -height;
  }
  height = std::min(height, kMaxCellHeight);

  const Library::SizeKey key{resolved, height, em};
  auto it = lib.sized.find(key);
  if (it == lib.sized.end()) {
    std::unique_ptr<SizedFaceImpl> impl = open_sized(resolved, height, em);
    if (impl == nullptr) return nullptr;
    it = lib.sized.emplace(key, std::make_unique<SizedFace>(std::move(impl))).first;
  }
  lib.last_request = std::move(wanted);
  lib.last_sized = it->second.get();
  return lib.last_sized;
}

}  // namespace plat::fonts
