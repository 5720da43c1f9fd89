// The faces built into the program, the text's last resort: cut down to what
// the framework can draw, they must still draw it exactly as the installed
// files they were made from (same cell metrics, advances and coverage), and
// the resolver's names must find them.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/fonts_embedded.h"

namespace plat::fonts {
namespace {

class BuiltInFacesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(FT_Init_FreeType(&lib_), 0); }
  void TearDown() override { FT_Done_FreeType(lib_); }

  const EmbeddedFace* find(const std::string& name) {
    int count = 0;
    const EmbeddedFace* faces = embedded_faces(&count);
    for (int i = 0; i < count; ++i)
      if (name == faces[i].name) return &faces[i];
    return nullptr;
  }

  FT_Library lib_ = nullptr;
};

// What one character looks like at one size, as the platform renders it.
std::string rendering(FT_Face face, unsigned char c) {
  if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0) return "no glyph";
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return "no bitmap";
  const FT_Bitmap& b = face->glyph->bitmap;
  std::string out = std::to_string(face->glyph->advance.x) + " " +
                    std::to_string(face->glyph->bitmap_left) + " " +
                    std::to_string(face->glyph->bitmap_top) + " " + std::to_string(b.width) + "x" +
                    std::to_string(b.rows) + ":";
  for (unsigned row = 0; row < b.rows; ++row)
    out.append(reinterpret_cast<const char*>(b.buffer) + static_cast<long>(row) * b.pitch, b.width);
  return out;
}

long win_height(FT_Face face) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  return os2 ? os2->usWinAscent + os2->usWinDescent : -1;
}

TEST_F(BuiltInFacesTest, DrawEveryCharacterAsTheInstalledFile) {
  const char* const kFaces[] = {"LiberationSans-Regular", "LiberationSans-Bold",
                                "LiberationSerif-Regular", "LiberationSerif-Bold"};
  const int kPixelSizes[] = {11, 19, 26, 87};  // the em sizes of cells 13, 22, 30, 100
  for (const char* name : kFaces) {
    SCOPED_TRACE(name);
    const EmbeddedFace* built_in = find(name);
    ASSERT_NE(built_in, nullptr);
    FT_Face mine = nullptr, installed = nullptr;
    ASSERT_EQ(
        FT_New_Memory_Face(lib_, built_in->data, static_cast<FT_Long>(built_in->size), 0, &mine),
        0);
    ASSERT_EQ(FT_New_Face(lib_, built_in->source, 0, &installed), 0) << built_in->source;
    EXPECT_STREQ(mine->family_name, installed->family_name);
    EXPECT_EQ(mine->style_flags, installed->style_flags);
    EXPECT_EQ(mine->units_per_EM, installed->units_per_EM);
    EXPECT_EQ(win_height(mine), win_height(installed));
    for (int px : kPixelSizes) {
      ASSERT_EQ(FT_Set_Pixel_Sizes(mine, 0, px), 0);
      ASSERT_EQ(FT_Set_Pixel_Sizes(installed, 0, px), 0);
      int differing = 0;
      // Every byte, control codes too: the installed file draws .notdef's box
      // for a byte it has no glyph for, and so must the cut one.
      for (int c = 0x00; c <= 0xFF; ++c) {
        const unsigned char ch = static_cast<unsigned char>(c);
        if (rendering(mine, ch) != rendering(installed, ch)) {
          ADD_FAILURE() << "character " << c << " at " << px << " px";
          if (++differing > 5) break;
        }
      }
    }
    FT_Done_Face(mine);
    FT_Done_Face(installed);
  }
}

}  // namespace
}  // namespace plat::fonts
