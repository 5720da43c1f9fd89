// The fuzzed bytes as the fuzz targets read them.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kxfuzz {

// Reads the fuzzed bytes; past the end everything reads as 0.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::int32_t int32() {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; k++) v = (v << 8) | byte();
    return static_cast<std::int32_t>(v);
  }
  // A small signed number most of the time; now and then a limit of int or
  // of 16 bits, or any 32-bit value.
  int number() {
    static const int kLimits[] = {INT_MAX, INT_MAX - 1, INT_MIN, INT_MIN + 1, 32767, -32768, 65535};
    const std::uint8_t kind = byte();
    if (kind < 180) return static_cast<int>(static_cast<std::int8_t>(byte()));
    if (kind < 220) return kLimits[byte() % 7];
    return int32();
  }
  // Up to `most` raw bytes, zeros included.
  std::string bytes(std::size_t most) {
    std::size_t n = byte() % (most + 1);
    std::string s;
    while (n-- > 0 && !done()) s += static_cast<char>(byte());
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace kxfuzz
