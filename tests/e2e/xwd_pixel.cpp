// Reads window dumps as xwd writes them and prints the colour of the pixels
// asked for, one "RRGGBB" line per point:
//   xwd_pixel DUMP X Y [X Y ...]
// Only true-colour dumps in the packed pixel format are understood (8 to 32
// bits a pixel, as X servers of depth 8 to 30 give); anything else, a short
// file or a point outside the picture ends with status 2 and a line on
// standard error.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The header is 25 big-endian 32-bit fields, then the window's name.
enum Field {
  kHeaderSize,
  kFileVersion,
  kPixmapFormat,
  kPixmapDepth,
  kPixmapWidth,
  kPixmapHeight,
  kXOffset,
  kByteOrder,
  kBitmapUnit,
  kBitmapBitOrder,
  kBitmapPad,
  kBitsPerPixel,
  kBytesPerLine,
  kVisualClass,
  kRedMask,
  kGreenMask,
  kBlueMask,
  kBitsPerRgb,
  kColormapEntries,
  kColourCount,
  kWindowWidth,
  kWindowHeight,
  kWindowX,
  kWindowY,
  kWindowBorderWidth,
  kFieldCount
};
constexpr std::uint32_t kVersion = 7;
constexpr std::uint32_t kZPixmap = 2;
constexpr std::uint32_t kTrueColour = 4;
constexpr std::uint32_t kDirectColour = 5;
constexpr std::size_t kColourEntrySize = 12;

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "xwd_pixel: %s\n", why.c_str());
  std::exit(2);
}

std::uint32_t big_endian(const std::vector<unsigned char>& d, std::size_t at) {
  return (std::uint32_t{d[at]} << 24) | (std::uint32_t{d[at + 1]} << 16) |
         (std::uint32_t{d[at + 2]} << 8) | d[at + 3];
}

// A channel scaled to 8 bits, whatever the width of its mask.
unsigned channel(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  const std::uint32_t max = mask >> shift;
  const std::uint32_t value = (pixel & mask) >> shift;
  return static_cast<unsigned>((value * 255u + max / 2) / max);
}

long parse_number(const char* text) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!*text || *end) fail(std::string("not a number: ") + text);
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || (argc - 2) % 2 != 0) fail("usage: xwd_pixel DUMP X Y [X Y ...]");
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) fail(std::string("cannot read ") + argv[1]);
  const std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
  if (d.size() < kFieldCount * 4) fail("too short for a header");
  std::uint32_t h[kFieldCount];
  for (int i = 0; i < kFieldCount; ++i) h[i] = big_endian(d, static_cast<std::size_t>(i) * 4);

  if (h[kFileVersion] != kVersion) fail("not a version 7 dump");
  if (h[kPixmapFormat] != kZPixmap) fail("not a packed pixel dump");
  if (h[kVisualClass] != kTrueColour && h[kVisualClass] != kDirectColour) fail("not true colour");
  const std::uint32_t bpp = h[kBitsPerPixel];
  if (bpp != 32 && bpp != 24 && bpp != 16 && bpp != 8) fail("unsupported bits per pixel");
  const std::uint64_t width = h[kPixmapWidth];
  const std::uint64_t height = h[kPixmapHeight];
  const std::uint64_t stride = h[kBytesPerLine];
  if (stride < width * (bpp / 8)) fail("lines shorter than the picture");
  const std::uint64_t data_at = std::uint64_t{h[kHeaderSize]} +
                                std::uint64_t{h[kColourCount]} * kColourEntrySize;
  if (data_at > d.size() || (d.size() - data_at) / stride < height) fail("picture cut short");
  const bool msb_first = h[kByteOrder] != 0;

  for (int a = 2; a < argc; a += 2) {
    const long x = parse_number(argv[a]);
    const long y = parse_number(argv[a + 1]);
    if (x < 0 || y < 0 || static_cast<std::uint64_t>(x) >= width ||
        static_cast<std::uint64_t>(y) >= height) {
      fail("point " + std::to_string(x) + "," + std::to_string(y) + " outside the " +
           std::to_string(width) + "x" + std::to_string(height) + " picture");
    }
    const std::size_t at = static_cast<std::size_t>(data_at +
                                                    static_cast<std::uint64_t>(y) * stride +
                                                    static_cast<std::uint64_t>(x) * (bpp / 8));
    std::uint32_t pixel = 0;
    const unsigned bytes = bpp / 8;
    for (unsigned i = 0; i < bytes; ++i) {
      const unsigned shift = msb_first ? 8 * (bytes - 1 - i) : 8 * i;
      pixel |= std::uint32_t{d[at + i]} << shift;
    }
    std::printf("%02X%02X%02X\n", channel(pixel, h[kRedMask]), channel(pixel, h[kGreenMask]),
                channel(pixel, h[kBlueMask]));
  }
  return 0;
}
