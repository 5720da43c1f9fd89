#pragma once

// The one reader of decimal numbers, for every place where outside text
// becomes a number (the command line, the engine's line protocol, the
// computer's job lines, the tournament's options): checked once, where the
// text comes in, so that what goes inward is a trusted value.

#include <cstdint>
#include <string_view>
#include <type_traits>

// The whole of `text` as a decimal number from `low` to `high`: one or more
// digits and nothing else (no sign, no space, no trail). Anything else, a
// number outside the range or one beyond 64 bits, gives false and leaves
// *value as it was.
template <typename Number>
bool ReadDecimal(std::string_view text, Number low, Number high, Number* value) {
  static_assert(std::is_integral_v<Number>, "a whole number type");
  if (text.empty() || low < 0) return false;
  std::uint64_t v = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return false;
    if (__builtin_mul_overflow(v, std::uint64_t{10}, &v) ||
        __builtin_add_overflow(v, static_cast<std::uint64_t>(ch - '0'), &v))
      return false;
  }
  if (v < static_cast<std::uint64_t>(low) || v > static_cast<std::uint64_t>(high)) return false;
  *value = static_cast<Number>(v);
  return true;
}
