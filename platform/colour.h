// Colour values as they cross the platform interface, 0x00BBGGRR: one byte
// each for red, green and blue from the lowest up; the top byte is ignored.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace plat {

// The colour without whatever its caller left in the top byte.
constexpr Colour rgb(Colour c) { return c & 0x00FFFFFFu; }

constexpr std::uint8_t red_part(Colour c) { return static_cast<std::uint8_t>(c & 0xFF); }
constexpr std::uint8_t green_part(Colour c) { return static_cast<std::uint8_t>((c >> 8) & 0xFF); }
constexpr std::uint8_t blue_part(Colour c) { return static_cast<std::uint8_t>((c >> 16) & 0xFF); }

}  // namespace plat
