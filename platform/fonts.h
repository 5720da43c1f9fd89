// Faces and rendered glyphs behind the platform's fonts. Internal to the
// platform: the framework creates, selects and deletes a font on every text
// call, so a font handle is only a request, and everything costly (finding the
// face, opening it, rendering glyphs) is done once here and kept for the run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/objects.h"

namespace plat::fonts {

// A face found for a request: the file it lives in and the family it belongs to.
struct ResolvedFace {
  std::string path;
  long index = 0;      // face index within the file
  std::string family;  // the family actually used, e.g. "Liberation Sans"
  // A face built into the program is read from memory instead of `path`
  // (which then only names it).
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};

// Finds the face for a typeface name, a pitch-and-family code and a style.
// "System" is the desktop's bold sans-serif; "Arial" and "Times New Roman" come
// from their metric-compatible twins when the originals are missing. A name
// that matches no installed face falls back by family code: 16 serif, 32
// sans-serif, 48 monospace, anything else sans-serif. nullptr only when no face
// at all can be found. The result is kept for the run.
const ResolvedFace* resolve_face(const std::string& name, int pitch_and_family, bool bold,
                                 bool italic);

// One rendered character: 8-bit coverage, `width` x `rows`, placed `left`
// pixels right of the pen and with its top row `top` pixels above the baseline.
struct Glyph {
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  int advance = 0;  // whole pixels; kerning is not applied
  std::vector<std::uint8_t> coverage;
};

struct SizedFaceImpl;

// A face at one pixel size. Its cell is `cell_height` rows tall and the
// baseline lies `ascent` rows below the cell's top.
class SizedFace {
 public:
  explicit SizedFace(std::unique_ptr<SizedFaceImpl> impl);
  ~SizedFace();
  SizedFace(const SizedFace&) = delete;
  SizedFace& operator=(const SizedFace&) = delete;

  const ResolvedFace& resolved() const;
  int cell_height() const { return cell_height_; }
  int ascent() const { return ascent_; }
  bool bold() const;  // as the face file itself says

  // Each byte is one Latin-1 character. Rendered on first use, then kept.
  const Glyph& glyph(unsigned char c);
  int text_width(const char* text, int length);

 private:
  std::unique_ptr<SizedFaceImpl> impl_;
  int cell_height_ = 0;
  int ascent_ = 0;
  std::array<std::unique_ptr<Glyph>, 256> glyphs_;
};

// The sized face for a font: resolved at its first use and kept for the run
// under the face, the size and the style, so that fonts created anew for every
// call share it. A positive height is the cell height (the face's OS/2
// usWinAscent plus usWinDescent scaled to it); a negative height is the character (em)
// height; 0 is the default 16-pixel cell. nullptr when no face can be found.
// `font` may be nullptr: the stock system font.
SizedFace* sized_face(const FontData* font);

// The name a font asks for ("System" for the stock system font).
std::string requested_name(const FontData* font);

}  // namespace plat::fonts
