// Checks that a cut-down face draws exactly what its full face draws: every
// byte code the framework can ask for, at em sizes from 6 to 120 pixels in
// quarter pixels (the platform's em sizes are fractional), hinted and
// antialiased as the platform renders them, with the metrics it sizes by.
//
//   kestrate_face_check FULL.ttf SUBSET.ttf
//
// Prints the first differences and ends with status 1 when there are any.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Rendered {
  long advance = 0;
  int left = 0;
  int top = 0;
  unsigned width = 0;
  unsigned rows = 0;
  std::vector<unsigned char> coverage;
  bool operator==(const Rendered& o) const {
    return advance == o.advance && left == o.left && top == o.top && width == o.width &&
           rows == o.rows && coverage == o.coverage;
  }
};

Rendered Render(FT_Face face, unsigned code) {
  Rendered r;
  const FT_UInt index = FT_Get_Char_Index(face, code);
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return r;
  r.advance = face->glyph->advance.x;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return r;
  const FT_Bitmap& b = face->glyph->bitmap;
  r.left = face->glyph->bitmap_left;
  r.top = face->glyph->bitmap_top;
  r.width = b.width;
  r.rows = b.rows;
  for (unsigned row = 0; row < b.rows; ++row) {
    const unsigned char* src = b.buffer + static_cast<long>(row) * b.pitch;
    r.coverage.insert(r.coverage.end(), src, src + (b.pitch < 0 ? -b.pitch : b.pitch));
  }
  return r;
}

std::string Metrics(FT_Face face) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  char line[256];
  std::snprintf(line, sizeof line, "family \"%s\" style \"%s\" flags %ld em %d win %d/%d",
                face->family_name ? face->family_name : "",
                face->style_name ? face->style_name : "", static_cast<long>(face->style_flags),
                face->units_per_EM, os2 ? os2->usWinAscent : -1, os2 ? os2->usWinDescent : -1);
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kestrate_face_check FULL.ttf SUBSET.ttf\n");
    return 2;
  }
  FT_Library ft;
  FT_Face full;
  FT_Face subset;
  if (FT_Init_FreeType(&ft) != 0) return 2;
  for (auto [path, face] : {std::pair{argv[1], &full}, std::pair{argv[2], &subset}}) {
    if (FT_New_Face(ft, path, 0, face) != 0) {
      std::fprintf(stderr, "kestrate_face_check: cannot open %s\n", path);
      return 2;
    }
  }
  int differences = 0;
  const std::string a = Metrics(full);
  const std::string b = Metrics(subset);
  if (a != b) {
    std::printf("metrics: %s | %s\n", a.c_str(), b.c_str());
    ++differences;
  }
  for (long em_64 = 6 * 64; em_64 <= 120 * 64; em_64 += 16) {
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
    request.height = em_64;
    FT_Request_Size(full, &request);
    FT_Request_Size(subset, &request);
    for (unsigned code = 0; code < 256; ++code) {
      if (Render(full, code) == Render(subset, code)) continue;
      if (differences++ < 10)
        std::printf("byte 0x%02X at %.2f pixels differs\n", code, static_cast<double>(em_64) / 64);
    }
  }
  std::printf("%s: %d differences from %s\n", argv[2], differences, argv[1]);
  return differences == 0 ? 0 : 1;
}
