// Faces, sizes and rendered glyphs: FreeType opens the face that the
// resolution step found, scales it to the cell height asked for and renders
// glyphs once for the run.

#include "platform/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <strings.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>

#include "platform/fonts_resolve.h"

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

struct Library {
  FT_Library ft = nullptr;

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
  }
};

// Kept for the whole run, also past static destruction: text may be drawn from
// a paint that ends the process.
Library& library() {
  static Library* lib = new Library;
  return *lib;
}

}  // namespace

bool same_name(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str()) == 0;
}

namespace {

FT_Error open_face(const ResolvedFace& face, FT_Face* out) {
  if (face.data != nullptr)
    return FT_New_Memory_Face(library().ft, face.data, static_cast<FT_Long>(face.size), face.index,
                              out);
  return FT_New_Face(library().ft, face.path.c_str(), face.index, out);
}

}  // namespace

bool face_opens(const ResolvedFace& face, std::string* family) {
  FT_Face f = nullptr;
  if (library().ft == nullptr || open_face(face, &f) != 0) return false;
  if (family != nullptr) *family = f->family_name ? f->family_name : "";
  FT_Done_Face(f);
  return true;
}

bool face_opens(const std::string& path, long index, std::string* family) {
  ResolvedFace face;
  face.path = path;
  face.index = index;
  return face_opens(face, family);
}

namespace {

// The usWinAscent and usWinDescent of the OS/2 table in font units, where there is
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
  if (open_face(*resolved, &impl->face) != 0) return nullptr;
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

// The rendered bitmap as one coverage byte per pixel, top row first; a
// 1-bit bitmap covers a pixel fully or not at all.
void copy_coverage(const FT_Bitmap& bitmap, Glyph* glyph) {
  glyph->coverage.resize(static_cast<std::size_t>(glyph->width) * glyph->rows);
  const int pitch = bitmap.pitch;
  for (int row = 0; row < glyph->rows; ++row) {
    const unsigned char* src = pitch >= 0 ? bitmap.buffer + static_cast<long>(row) * pitch
                                          : bitmap.buffer +
                                                static_cast<long>(glyph->rows - 1 - row) * -pitch;
    std::uint8_t* out = &glyph->coverage[static_cast<std::size_t>(row) * glyph->width];
    for (int col = 0; col < glyph->width; ++col) {
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
        out[col] = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
      else
        out[col] = src[col];
    }
  }
}

}  // namespace

const ResolvedFace* resolve_face(const std::string& name, int pitch_and_family, bool bold,
                                 bool italic) {
  Library& lib = library();
  const Library::ResolveKey key{name, pitch_and_family & 0xF3, bold, italic};
  auto it = lib.resolved.find(key);
  if (it == lib.resolved.end())
    it = lib.resolved.emplace(key, find_face(name, pitch_and_family, bold, italic)).first;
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
  copy_coverage(bitmap, slot.get());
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
  auto wanted =
      std::make_tuple(name, request.height, request.pitch_and_family, bold, request.italic);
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
