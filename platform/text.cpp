// Text out: opaque cells of the selected font's face, placed by the device
// context's alignment, in its text colour over its background colour.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/colour.h"
#include "platform/fonts.h"
#include "platform/objects.h"
#include "platform/overlay.h"
#include "platform/platform.h"
#include "platform/surface.h"
#include "platform/trace.h"

namespace plat {
namespace {

constexpr unsigned kHorizontalMask = 6;  // left 0, right 2, centre 6
constexpr unsigned kAlignRight = 2;
constexpr unsigned kVerticalMask = 24;  // top 0, bottom 8, baseline 24
constexpr unsigned kAlignBottom = 8;

// `fg` laid over `bg` with 8-bit coverage `a`, each channel rounded as
// (f * a + b * (255 - a) + 127) / 255; red and blue are worked side by side.
inline Colour blend(Colour bg, Colour fg, unsigned a) {
  const unsigned na = 255 - a;
  std::uint32_t rb = (fg & 0xFF00FF) * a + (bg & 0xFF00FF) * na + 0x800080;
  rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
  std::uint32_t g = green_part(fg) * a + green_part(bg) * na + 0x80;
  g = ((g + (g >> 8)) >> 8) & 0xFF;
  return rb | (g << 8);
}

// The 256 blends of one ink over one background. Text is laid on a freshly
// painted cell, so nearly every covered pixel still has the background and
// takes its blend from here; the table is kept until the colours change.
class BlendTable {
 public:
  const Colour* over(Colour background, Colour ink) {
    if (!valid_ || background != background_ || ink != ink_) {
      for (unsigned a = 0; a < 256; ++a) table_[a] = blend(background, ink, a);
      background_ = background;
      ink_ = ink;
      valid_ = true;
    }
    return table_;
  }

 private:
  Colour table_[256];
  Colour background_ = 0;
  Colour ink_ = 0;
  bool valid_ = false;
};

fonts::SizedFace* face_of(const DeviceContext& dc) { return fonts::sized_face(font_data(dc.font)); }

// The cell of text `width` pixels wide that the alignment anchors at (x, y).
Rect text_cell(unsigned align, int x, int y, int width, const fonts::SizedFace& face) {
  const unsigned horizontal = align & kHorizontalMask;
  const unsigned vertical = align & kVerticalMask;
  int left = x;
  if (horizontal == kAlignCentre)
    left = x - width / 2;
  else if (horizontal == kAlignRight)
    left = x - width;
  int top = y;
  if (vertical == kAlignBaseline)
    top = y - face.ascent();
  else if (vertical == kAlignBottom)
    top = y - face.cell_height();
  return Rect{left, top, left + width, top + face.cell_height()};
}

// One row filled, the others copied from it: the cell of a large font is most
// of a text call's pixels.
void fill_cell(Surface& surface, const Rect& area, Colour background) {
  const std::size_t span = static_cast<std::size_t>(area.right - area.left);
  Colour* first = &surface.at(area.left, area.top);
  std::fill_n(first, span, background);
  for (int row = area.top + 1; row < area.bottom; ++row)
    std::memcpy(&surface.at(area.left, row), first, span * sizeof(Colour));
}

// The colours a glyph is laid in, and the ready blends over the cell's
// background.
struct Ink {
  Colour background;
  Colour colour;
  const Colour* on_background;
};

// Glyph `g` with its top-left pixel at (gx, gy), blended into what lies
// within `area`.
void blend_glyph(Surface& surface, const Rect& area, const fonts::Glyph& g, int gx, int gy,
                 const Ink& ink) {
  const Rect box = intersect(area, Rect{gx, gy, gx + g.width, gy + g.rows});
  for (int row = box.top; row < box.bottom; ++row) {
    const std::uint8_t* cov = &g.coverage[static_cast<std::size_t>(row - gy) * g.width];
    Colour* out = &surface.at(0, row);
    // No test for a bare pixel (coverage 0): its blend is the pixel itself,
    // and a branch at every edge of the glyph costs more than the store.
    for (int col = box.left; col < box.right; ++col) {
      const unsigned a = cov[col - gx];
      // A pixel that an earlier glyph of this text overhangs is blended anew.
      out[col] = out[col] == ink.background ? ink.on_background[a] : blend(out[col], ink.colour, a);
    }
  }
}

// The text's opaque cell, clipped to `area`: the background, then each glyph.
void draw_text(Surface& surface, const Rect& area, const Rect& cell, fonts::SizedFace& face,
               const char* text, int length, Colour background, Colour colour) {
  surface.settle_except(area);  // every pixel of the cell is written below
  fill_cell(surface, area, background);
  static BlendTable blends;
  const Ink ink{background, colour, blends.over(background, colour)};
  const int baseline = cell.top + face.ascent();
  int pen = cell.left;
  for (int i = 0; i < length; ++i) {
    const fonts::Glyph& g = face.glyph(static_cast<unsigned char>(text[i]));
    blend_glyph(surface, area, g, pen + g.left, baseline - g.top, ink);
    pen += g.advance;
  }
}

}  // namespace

Colour set_text_colour(Handle dc, Colour colour) {
  colour = rgb(colour);
  trace_call("set_text_colour", ColourArg{colour});
  DeviceContext* d = device_context(dc);
  if (d == nullptr) return kNoColour;
  const Colour previous = d->text_colour;
  d->text_colour = colour;
  return previous;
}

unsigned set_text_align(Handle dc, unsigned align) {
  trace_call("set_text_align", align);
  DeviceContext* d = device_context(dc);
  if (d == nullptr) return 0;
  const unsigned previous = d->align;
  d->align = align;
  return previous;
}

int text_width(Handle dc, const char* text, int length) {
  DeviceContext* d = device_context(dc);
  if (d == nullptr || text == nullptr || length <= 0) return 0;
  fonts::SizedFace* face = face_of(*d);
  return face ? face->text_width(text, length) : 0;
}

bool text_out(Handle dc, int x, int y, const char* text, int length) {
  DeviceContext* d = device_context(dc);
  if (d == nullptr || length < 0 || (text == nullptr && length > 0)) return false;
  fonts::SizedFace* face = face_of(*d);
  if (tracing()) {
    trace_call("text_out", x, y, Quoted{std::string_view(text ? text : "", length)});
    trace_call("font_face", Quoted{fonts::requested_name(font_data(d->font))},
               Quoted{face ? face->resolved().family : std::string()});
  }
  if (length == 0) return true;
  if (face == nullptr || d->surface == nullptr) return false;

  const bool at_position = (d->align & kAlignUpdatePosition) != 0;
  if (at_position) {
    x = d->position.x;
    y = d->position.y;
  }
  const int width = face->text_width(text, length);
  const Rect cell = text_cell(d->align, x, y, width, *face);
  Surface& surface = *d->surface;
  // Glyphs stay inside their cell, so what is painted is exactly the cell.
  const Rect area = intersect(intersect(cell, d->clip), Rect{0, 0, surface.width, surface.height});
  if (!is_empty(area)) {
    draw_text(surface, area, cell, *face, text, length, rgb(d->background), rgb(d->text_colour));
  }
  if (at_position && (d->align & kHorizontalMask) == kAlignLeft) d->position.x += width;
  return true;
}

// The presentation's panels share the game's text path, with the stock
// system font, so that their words look like the game's own boxes.
int panel_text_height() {
  fonts::SizedFace* face = fonts::sized_face(nullptr);
  return face ? face->cell_height() : 0;
}

int panel_text_width(const std::string& text) {
  fonts::SizedFace* face = fonts::sized_face(nullptr);
  return face ? face->text_width(text.data(), static_cast<int>(text.size())) : 0;
}

void draw_panel_text(Surface& target, int x, int y, const std::string& text, Colour ink,
                     Colour background) {
  fonts::SizedFace* face = fonts::sized_face(nullptr);
  if (!face || text.empty()) return;
  const int length = static_cast<int>(text.size());
  const Rect cell{x, y, x + face->text_width(text.data(), length), y + face->cell_height()};
  const Rect area = intersect(cell, Rect{0, 0, target.width, target.height});
  if (is_empty(area)) return;
  draw_text(target, area, cell, *face, text.data(), length, rgb(background), rgb(ink));
}

}  // namespace plat
