// Reads window dumps as xwd writes them, for the end-to-end tests' tools: a
// version 7 dump of a true-colour window in the packed pixel format, 8 to 32
// bits a pixel (as X servers of depth 8 to 30 give). Anything else, or a file
// cut short, ends the tool through its `fail`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace xwd {

// Ends the tool with a line naming what is wrong.
using Fail = void (*)(const std::string& why);

// The header's 25 big-endian 32-bit fields, then the window's name.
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

// A channel scaled to 8 bits, whatever the width of its mask.
inline unsigned channel(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  const std::uint32_t max = mask >> shift;
  return static_cast<unsigned>((((pixel & mask) >> shift) * 255u + max / 2) / max);
}

// The whole of a file.
inline std::vector<unsigned char> read_file(const char* path, Fail fail) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail(std::string("cannot read ") + path);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
}

class Dump {
 public:
  Dump(const char* path, Fail fail) : d_(read_file(path, fail)) {
    if (d_.size() < kFieldCount * 4) fail("too short for a header");
    for (int i = 0; i < kFieldCount; ++i) h_[i] = big_endian(static_cast<std::size_t>(i) * 4);
    if (h_[kFileVersion] != 7 || h_[kPixmapFormat] != 2) fail("not a version 7 packed pixel dump");
    if (h_[kVisualClass] != 4 && h_[kVisualClass] != 5) fail("not true colour");
    bytes_ = h_[kBitsPerPixel] / 8;
    if (h_[kBitsPerPixel] % 8 != 0 || bytes_ < 1 || bytes_ > 4) fail("unsupported bits per pixel");
    stride_ = h_[kBytesPerLine];
    if (stride_ < width() * bytes_) fail("lines shorter than the picture");
    data_at_ = std::uint64_t{h_[kHeaderSize]} + std::uint64_t{h_[kColourCount]} * 12;
    if (data_at_ > d_.size() || (stride_ > 0 && (d_.size() - data_at_) / stride_ < height()))
      fail("picture cut short");
  }

  std::uint64_t width() const { return h_[kPixmapWidth]; }
  std::uint64_t height() const { return h_[kPixmapHeight]; }

  // Pixel (x, y), inside the picture, as 0xRRGGBB.
  std::uint32_t rgb(std::uint64_t x, std::uint64_t y) const {
    const std::size_t at = static_cast<std::size_t>(data_at_ + y * stride_ + x * bytes_);
    const bool msb_first = h_[kByteOrder] != 0;
    std::uint32_t pixel = 0;
    for (unsigned i = 0; i < bytes_; ++i)
      pixel |= std::uint32_t{d_[at + i]} << (msb_first ? 8 * (bytes_ - 1 - i) : 8 * i);
    return (channel(pixel, h_[kRedMask]) << 16) | (channel(pixel, h_[kGreenMask]) << 8) |
           channel(pixel, h_[kBlueMask]);
  }

 private:
  std::uint32_t big_endian(std::size_t at) const {
    return (std::uint32_t{d_[at]} << 24) | (std::uint32_t{d_[at + 1]} << 16) |
           (std::uint32_t{d_[at + 2]} << 8) | d_[at + 3];
  }

  std::vector<unsigned char> d_;
  std::uint32_t h_[kFieldCount] = {};
  unsigned bytes_ = 0;
  std::uint64_t stride_ = 0;
  std::uint64_t data_at_ = 0;
};

}  // namespace xwd
