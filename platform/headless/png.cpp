// Surfaces as PNG files, for pictures of the game and for looking at a failed
// test: the headless backend's, so that only its programs link libpng.

#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/colour.h"
#include "platform/headless/headless.h"

namespace plat::headless {
namespace {

// libpng reports errors by a jump back to the setjmp below; every local is set
// before it and never changed after, so all are sound after the jump.
bool write_rows(std::FILE* file, const Surface& surface) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<png_byte> row(static_cast<std::size_t>(surface.width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width),
               static_cast<png_uint_32>(surface.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < surface.height; ++y) {
    for (int x = 0; x < surface.width; ++x) {
      const Colour c = surface.at(x, y);
      png_byte* out = &row[static_cast<std::size_t>(x) * 3];
      out[0] = red_part(c);
      out[1] = green_part(c);
      out[2] = blue_part(c);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_png(const Surface& surface, const std::string& path) {
  if (surface.width <= 0 || surface.height <= 0 ||
      surface.pixels.size() != static_cast<std::size_t>(surface.width) * surface.height) {
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = write_rows(file, surface);
  ok = (std::fclose(file) == 0) && ok;
  if (!ok) std::remove(path.c_str());  // no half-written picture left behind
  return ok;
}

}  // namespace plat::headless
