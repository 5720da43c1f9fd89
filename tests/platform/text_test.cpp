// Text out on a surface in memory: which face draws, where its cell lies, how
// far the drawing position moves, and that repeated fonts are served warm.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "platform/objects.h"
#include "platform/platform.h"
#include "platform/surface.h"
#include "platform/trace.h"

namespace plat {
namespace {

constexpr Colour kGreen = 0x00FF00;
constexpr Colour kRed = 0x0000FF;
constexpr Colour kWhite = 0xFFFFFF;
constexpr unsigned kDrawText = kAlignUpdatePosition | kAlignBaseline | kAlignLeft;       // 25
constexpr unsigned kDrawCentred = kAlignUpdatePosition | kAlignBaseline | kAlignCentre;  // 31

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  bool any = false;
};

// The face's usWinAscent and usWinDescent, read straight from its file.
struct WinMetrics {
  long ascent = 0, descent = 0, upem = 0;
};
WinMetrics read_win_metrics(const std::string& path, long index) {
  WinMetrics m;
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return m;
  if (FT_New_Face(lib, path.c_str(), index, &face) == 0) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr) {
      m.ascent = os2->usWinAscent;
      m.descent = os2->usWinDescent;
    }
    m.upem = face->units_per_EM;
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  return m;
}

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_.width = 480;
    surface_.height = 320;
    surface_.pixels.assign(static_cast<std::size_t>(480) * 320, kGreen);
    dc_ = open_device_context(&surface_, Rect{0, 0, 480, 320});
    ASSERT_NE(dc_, 0);
    set_text_colour(dc_, kRed);
  }
  void TearDown() override {
    if (font_ != 0) {
      select_object(dc_, stock_object(Stock::SystemFont));
      delete_object(font_);
    }
    close_device_context(dc_);
    set_tracing(false);
    trace_start_paint();
  }

  // A green surface again, the position at the origin, top-left alignment.
  void clear() {
    surface_.pixels.assign(surface_.pixels.size(), kGreen);
    move_to(dc_, 0, 0, nullptr);
    set_text_align(dc_, kAlignLeft);
  }

  // Creates and selects a font the way the framework does (replacing the last one).
  void use_font(const char* face, int height, int pitch_and_family) {
    select_object(dc_, stock_object(Stock::SystemFont));
    if (font_ != 0) delete_object(font_);
    FontRequest r;
    r.height = height;
    r.face = face;
    r.pitch_and_family = pitch_and_family;
    font_ = create_font(r);
    ASSERT_NE(font_, 0);
    select_object(dc_, font_);
  }

  fonts::SizedFace* face() { return fonts::sized_face(font_data(device_context(dc_)->font)); }

  // The ascent the face's own metrics give for a cell of `height` rows.
  long expected_ascent(int height) {
    const fonts::ResolvedFace& r = face()->resolved();
    const WinMetrics m = read_win_metrics(r.path, r.index);
    EXPECT_GT(m.ascent + m.descent, 0) << r.path;
    return std::lround(static_cast<double>(m.ascent) * height / (m.ascent + m.descent));
  }

  // Bounding box of every pixel no longer green, within the columns [from, to).
  Box painted(int from = 0, int to = 1 << 30) const {
    Box b;
    for (int y = 0; y < surface_.height; ++y)
      for (int x = std::max(from, 0); x < std::min(to, surface_.width); ++x) {
        if (surface_.at(x, y) == kGreen) continue;
        if (!b.any) b = Box{x, y, x + 1, y + 1, true};
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x + 1);
        b.bottom = std::max(b.bottom, y + 1);
      }
    return b;
  }

  Point position() const {
    Point p;
    current_position(dc_, &p);
    return p;
  }

  bool draw(int x, int y, const std::string& text) {
    return text_out(dc_, x, y, text.data(), static_cast<int>(text.size()));
  }

  Surface surface_;
  Handle dc_ = 0;
  Handle font_ = 0;
};

// The family named in the font_face trace line of one text_out.
std::string traced_family() {
  for (const std::string& line : paint_trace()) {
    if (line.rfind("font_face ", 0) != 0) continue;
    const std::size_t close = line.rfind('"');
    const std::size_t open = line.rfind('"', close - 1);
    return line.substr(open + 1, close - open - 1);
  }
  return "<no font_face line>";
}

// The family the desktop's font configuration hands out for a generic name
// such as "serif" (which face that is differs from one machine to another).
std::string desktop_family(const char* generic) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(generic));
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  std::string family = "<none>";
  FcChar8* name = nullptr;
  if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
    family = reinterpret_cast<const char*>(name);
  if (match) FcPatternDestroy(match);
  return family;
}

TEST_F(TextTest, FacesResolveByNameThenByFamily) {
  enum Expect { kExactly, kSans, kSerif };
  struct Case {
    const char* face;
    int pitch_and_family;
    Expect expect;
    const char* family;  // for kExactly
    bool bold;
  };
  const Case cases[] = {
      {"Arial", 34, kExactly, "Liberation Sans", false},
      {"Times New Roman", 18, kExactly, "Liberation Serif", false},
      {"System", 34, kSans, nullptr, true},
      {"No Such Face", 18, kSerif, nullptr, false},
      {"No Such Face", 34, kSans, nullptr, false},
      {"", 18, kSerif, nullptr, false},
      // An installed face is used even when its family code says otherwise.
      {"Liberation Mono", 18, kExactly, "Liberation Mono", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " / " + std::to_string(c.pitch_and_family));
    use_font(c.face, 22, c.pitch_and_family);
    set_tracing(true);
    trace_start_paint();
    ASSERT_TRUE(draw(10, 40, "Ag"));
    set_tracing(false);
    const std::string family = traced_family();
    switch (c.expect) {
      case kExactly:
        EXPECT_EQ(family, c.family);
        break;
      case kSans:
        EXPECT_EQ(family, desktop_family(c.bold ? "sans-serif:bold" : "sans-serif"));
        break;
      case kSerif:
        EXPECT_EQ(family, desktop_family("serif"));
        break;
    }
    ASSERT_NE(face(), nullptr);
    EXPECT_EQ(face()->resolved().family, family);
    EXPECT_EQ(face()->bold(), c.bold);
  }
}

TEST_F(TextTest, StockSystemFontIsTheBoldSansAtTheDefaultCell) {
  set_tracing(true);
  ASSERT_TRUE(draw(0, 0, "Hg"));
  ASSERT_FALSE(paint_trace().empty());
  const std::string face_line = paint_trace().back();
  EXPECT_EQ(face_line.rfind("font_face \"System\" \"", 0), 0u) << face_line;
  ASSERT_NE(face(), nullptr);
  EXPECT_TRUE(face()->bold());
  // Top-aligned at the origin: the cell is the 16-row default.
  const Box b = painted();
  EXPECT_EQ(b.top, 0);
  EXPECT_EQ(b.bottom, 16);
}

// Cell height, ascent and opacity for several faces and sizes, with "Hg" on its
// baseline at (20, 200) over a green fill.
TEST_F(TextTest, CellIsTheRequestedHeightWithTheBaselineAscentBelowItsTop) {
  struct Case {
    const char* face;
    int family;
    int height;
  };
  const Case cases[] = {
      {"Arial", 34, 100}, {"Times New Roman", 18, 100}, {"System", 34, 100},
      {"Arial", 34, 22},  {"Times New Roman", 18, 37},  {"Arial", 34, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height));
    clear();
    use_font(c.face, c.height, c.family);
    set_text_align(dc_, kAlignBaseline);
    ASSERT_TRUE(draw(20, 200, "Hg"));
    const int ascent = static_cast<int>(expected_ascent(c.height));
    EXPECT_EQ(face()->ascent(), ascent);
    const Box b = painted();
    ASSERT_TRUE(b.any);
    EXPECT_EQ(b.bottom - b.top, c.height);
    EXPECT_EQ(b.top, 200 - ascent);
    EXPECT_EQ(b.left, 20);
    EXPECT_EQ(b.right - b.left, text_width(dc_, "Hg", 2));
    // Opaque: every pixel of the cell is red ink blended over white, and
    // there is both ink and background in it.
    int ink = 0, paper = 0;
    for (int y = b.top; y < b.bottom; ++y)
      for (int x = b.left; x < b.right; ++x) {
        const Colour p = surface_.at(x, y);
        ASSERT_EQ(p & 0xFF, 0xFFu) << x << "," << y;
        ASSERT_EQ((p >> 8) & 0xFF, (p >> 16) & 0xFF) << x << "," << y;
        ink += p != kWhite;
        paper += p == kWhite;
      }
    EXPECT_GT(ink, 0);
    EXPECT_GT(paper, 0);
  }
}

TEST_F(TextTest, CapitalsSitOnTheBaselineAndDescendersGoBelowIt) {
  use_font("Arial", 100, 34);
  set_text_align(dc_, kAlignBaseline);
  const int baseline = 200;
  ASSERT_TRUE(draw(20, baseline, "H"));
  const int h_width = text_width(dc_, "H", 1);
  auto ink_rows = [&](int from, int to) {
    Box b;
    for (int y = 0; y < surface_.height; ++y)
      for (int x = from; x < to; ++x)
        if (surface_.at(x, y) == kRed) {
          if (!b.any) b = Box{x, y, x + 1, y + 1, true};
          b.bottom = y + 1;
        }
    return b;
  };
  const Box h = ink_rows(20, 20 + h_width);
  ASSERT_TRUE(h.any);
  EXPECT_EQ(h.bottom, baseline);  // the last full ink row is just above the baseline
  EXPECT_LT(h.top, baseline - 50);

  ASSERT_TRUE(draw(200, baseline, "g"));
  const Box g = ink_rows(200, 200 + text_width(dc_, "g", 1));
  ASSERT_TRUE(g.any);
  EXPECT_GT(g.bottom, baseline + 10);
}

TEST_F(TextTest, AlignmentPlacesTheCellAndMovesThePositionOnlyWhenLeftAligned) {
  struct Case {
    unsigned align;
    int x, y;             // passed to text_out
    Point start;          // the drawing position before
    bool left_at_anchor;  // else centred on the anchor
    bool baseline;        // else y is the cell's top
    bool moves;           // the position advances by the width
  };
  const Case cases[] = {
      {kDrawText, 999, 999, {30, 150}, true, true, true},
      {kDrawCentred, 999, 999, {240, 150}, false, true, false},
      {kAlignBaseline, 60, 140, {5, 5}, true, true, false},
      {kAlignLeft, 60, 40, {5, 5}, true, false, false},
      {kAlignCentre, 240, 40, {5, 5}, false, false, false},
      {kAlignUpdatePosition, 999, 999, {70, 30}, true, false, true},
  };
  const std::string text = "Kestrate 42";
  for (const Case& c : cases) {
    SCOPED_TRACE("align " + std::to_string(c.align));
    clear();
    use_font("Arial", 40, 34);
    move_to(dc_, c.start.x, c.start.y, nullptr);
    set_text_align(dc_, c.align);
    ASSERT_TRUE(draw(c.x, c.y, text));
    const bool update = c.align & kAlignUpdatePosition;
    const int ax = update ? c.start.x : c.x;
    const int ay = update ? c.start.y : c.y;
    const int width = text_width(dc_, text.data(), static_cast<int>(text.size()));
    const int left = c.left_at_anchor ? ax : ax - width / 2;
    const int top = c.baseline ? ay - static_cast<int>(expected_ascent(40)) : ay;
    const Box b = painted();
    ASSERT_TRUE(b.any);
    EXPECT_EQ(b.left, left);
    EXPECT_EQ(b.right, left + width);
    EXPECT_EQ(b.top, top);
    EXPECT_EQ(b.bottom, top + 40);
    const Point p = position();
    EXPECT_EQ(p.x, c.start.x + (c.moves ? width : 0));
    EXPECT_EQ(p.y, c.start.y);
  }
}

TEST_F(TextTest, AdvanceIsTheSumOfTheCharactersWidths) {
  use_font("Times New Roman", 30, 18);
  const char* text = "Red kestrates!";
  const int n = static_cast<int>(std::strlen(text));
  int sum = 0;
  for (int i = 0; i < n; ++i) sum += text_width(dc_, text + i, 1);
  EXPECT_EQ(text_width(dc_, text, n), sum);
  EXPECT_GT(text_width(dc_, "WWW", 3), text_width(dc_, "iii", 3));
  EXPECT_EQ(text_width(dc_, text, 0), 0);
}

TEST_F(TextTest, ConsecutiveTextsContinueOnOneBaseline) {
  struct Piece {
    const char* face;
    int family;
    int height;
    const char* text;
  };
  const Piece pieces[] = {
      {"Arial", 34, 30, "Ab"}, {"Times New Roman", 18, 60, "Cd"}, {"System", 34, 22, "Ef"}};
  const Point start{10, 200};
  move_to(dc_, start.x, start.y, nullptr);
  struct Drawn {
    int left, width, height, ascent;
  };
  std::vector<Drawn> drawn;
  for (const Piece& piece : pieces) {
    use_font(piece.face, piece.height, piece.family);
    set_text_align(dc_, kDrawText);
    const int n = static_cast<int>(std::strlen(piece.text));
    drawn.push_back({position().x, text_width(dc_, piece.text, n), piece.height,
                     static_cast<int>(expected_ascent(piece.height))});
    ASSERT_TRUE(text_out(dc_, 0, 0, piece.text, n));
    EXPECT_EQ(position().y, start.y);
  }
  int x = start.x;
  for (const Drawn& d : drawn) {
    EXPECT_EQ(d.left, x);
    const Box b = painted(d.left, d.left + d.width);
    ASSERT_TRUE(b.any);
    EXPECT_EQ(b.left, d.left);
    EXPECT_EQ(b.right, d.left + d.width);
    EXPECT_EQ(b.top, start.y - d.ascent);
    EXPECT_EQ(b.bottom, start.y - d.ascent + d.height);
    x += d.width;
  }
  EXPECT_EQ(position().x, x);
}

TEST_F(TextTest, EmptyTextDrawsNothingAndKeepsThePosition) {
  use_font("Arial", 30, 34);
  move_to(dc_, 50, 60, nullptr);
  for (unsigned align : {kDrawText, kDrawCentred, kAlignLeft}) {
    set_text_align(dc_, align);
    EXPECT_TRUE(text_out(dc_, 100, 100, "ignored", 0));
    EXPECT_FALSE(painted().any);
    EXPECT_EQ(position().x, 50);
    EXPECT_EQ(position().y, 60);
  }
  EXPECT_FALSE(text_out(dc_, 100, 100, "x", -1));
  EXPECT_FALSE(text_out(dc_, 100, 100, nullptr, 3));
  EXPECT_FALSE(text_out(0, 100, 100, "x", 1));
  EXPECT_FALSE(painted().any);
}

TEST_F(TextTest, DrawingStaysInsideTheClip) {
  close_device_context(dc_);
  const Rect clip{100, 100, 200, 160};
  dc_ = open_device_context(&surface_, clip);
  set_text_colour(dc_, kRed);
  use_font("Arial", 100, 34);
  set_text_align(dc_, kAlignLeft);
  ASSERT_TRUE(draw(60, 80, "WWWW"));
  const Box b = painted();
  ASSERT_TRUE(b.any);
  EXPECT_EQ(b.left, clip.left);
  EXPECT_EQ(b.top, clip.top);
  EXPECT_EQ(b.right, clip.right);
  EXPECT_EQ(b.bottom, clip.bottom);

  // Text wholly outside the clip, or off the surface, changes nothing.
  clear();
  ASSERT_TRUE(draw(300, 200, "W"));
  ASSERT_TRUE(draw(-5000, -5000, "W"));
  EXPECT_FALSE(painted().any);
}

TEST_F(TextTest, BytesAreLatin1Characters) {
  use_font("Arial", 40, 34);
  const char e_acute[] = "\xE9";
  // An accented letter has its own glyph, as wide as its base letter, not the
  // missing-character box, and its accent reaches above the plain letter.
  EXPECT_EQ(text_width(dc_, e_acute, 1), text_width(dc_, "e", 1));
  EXPECT_GT(face()->glyph(0xE9).top, face()->glyph('e').top);
}

TEST_F(TextTest, NegativeHeightIsTheCharacterHeightAndZeroTheDefaultCell) {
  use_font("Arial", -50, 34);
  const fonts::ResolvedFace& r = face()->resolved();
  const WinMetrics m = read_win_metrics(r.path, r.index);
  ASSERT_GT(m.upem, 0);
  EXPECT_EQ(face()->cell_height(), std::lround(50.0 * (m.ascent + m.descent) / m.upem));
  EXPECT_EQ(face()->ascent(), std::lround(50.0 * m.ascent / m.upem));
  set_text_align(dc_, kAlignLeft);
  ASSERT_TRUE(draw(0, 0, "M"));
  EXPECT_EQ(painted().bottom, face()->cell_height());

  use_font("Arial", 0, 34);
  EXPECT_EQ(face()->cell_height(), 16);
}

TEST_F(TextTest, HugeHeightsAreBoundedAndStillDraw) {
  use_font("Arial", 32767, 34);
  ASSERT_NE(face(), nullptr);
  EXPECT_EQ(face()->cell_height(), 2048);
  set_text_align(dc_, kAlignLeft);
  ASSERT_TRUE(draw(0, 0, "."));
  EXPECT_TRUE(painted().any);
}

TEST_F(TextTest, SettersReturnThePreviousValue) {
  EXPECT_EQ(set_text_colour(dc_, 0xAB123456), kRed);
  EXPECT_EQ(set_text_colour(dc_, kWhite), 0x123456u);  // the top byte is not kept
  EXPECT_EQ(device_context(dc_)->text_colour, kWhite);
  EXPECT_EQ(set_text_align(dc_, kDrawText), 0u);
  EXPECT_EQ(set_text_align(dc_, kDrawCentred), kDrawText);
  EXPECT_EQ(device_context(dc_)->align, kDrawCentred);
}

TEST_F(TextTest, TraceRecordsTheCallsAndTheFaceThatDrew) {
  use_font("Times New Roman", 30, 18);
  set_tracing(true);
  trace_start_paint();
  set_text_colour(dc_, 0xFF0000FF);
  set_text_align(dc_, kDrawText);
  ASSERT_TRUE(draw(0, 0, "Quit"));
  // clang-format off
  const std::vector<std::string> expected = {
      "set_text_colour 0x0000FF", "set_text_align 25", "text_out 0 0 \"Quit\"",
      "font_face \"Times New Roman\" \"Liberation Serif\""};
  // clang-format on
  EXPECT_EQ(paint_trace(), expected);
}

// The framework makes a new font for every text call: the face and its glyphs
// must be served from the cache, not found, opened and rendered again. (How
// fast a warm call is belongs to the benchmarks, not here.)
TEST_F(TextTest, AFontMadeAgainFindsTheSameFaceAndGlyphs) {
  use_font("Arial", 64, 34);
  fonts::SizedFace* first = face();
  const fonts::Glyph* glyph = &first->glyph('K');
  use_font("Times New Roman", 64, 18);
  EXPECT_NE(face(), first);
  use_font("Arial", 64, 34);
  EXPECT_EQ(face(), first);
  EXPECT_EQ(&face()->glyph('K'), glyph);
  use_font("Arial", 65, 34);
  EXPECT_NE(face(), first);
}

}  // namespace
}  // namespace plat
