// The checked decimal reader: a table of texts, each read or refused.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/NUMBER.h"

namespace {

TEST(ReadDecimal, AcceptsWholeNumbersInRangeOnly) {
  struct Case {
    const char* text;
    std::uint64_t low, high;
    bool read;
    std::uint64_t value;
  };
  // Both limits are inclusive: 7 is read with a range of 1 to 7, and 8 is refused. Leading zeros
  // are allowed, but signs, spaces, a hex prefix and trailing characters are not.
  const std::vector<Case> cases = {
      {"0", 0, 9, true, 0},
      {"7", 1, 7, true, 7},
      {"007", 1, 7, true, 7},
      {"18446744073709551615", 0, UINT64_MAX, true, UINT64_MAX},
      {"18446744073709551616", 0, UINT64_MAX, false, 0},  // one past 64 bits
      {"99999999999999999999999", 0, UINT64_MAX, false, 0},
      {"8", 1, 7, false, 0},
      {"0", 1, 7, false, 0},
      {"", 0, 9, false, 0},
      {"+3", 0, 9, false, 0},
      {"-3", 0, 9, false, 0},
      {" 3", 0, 9, false, 0},
      {"3 ", 0, 9, false, 0},
      {"3x", 0, 9, false, 0},
      {"0x3", 0, 9, false, 0},
  };
  for (const Case& c : cases) {
    // The start value shows that a refused text leaves the output untouched.
    std::uint64_t value = 12345;
    EXPECT_EQ(ReadDecimal<std::uint64_t>(c.text, c.low, c.high, &value), c.read) << c.text;
    EXPECT_EQ(value, c.read ? c.value : 12345) << c.text;
  }
}

TEST(ReadDecimal, ANarrowTypeIsCheckedAgainstItsRangeNotWrapped) {
  int value = -1;
  EXPECT_FALSE(ReadDecimal<int>("4294967297", 0, 100, &value));  // 2^32 + 1 would wrap to 1
  EXPECT_EQ(value, -1);
  EXPECT_TRUE(ReadDecimal<int>("100", 0, 100, &value));
  EXPECT_EQ(value, 100);
  // The literal is split because "\02" would be read as one octal escape. The explicit length 3
  // keeps the zero and the 2; without it the string would end at "1", which is a valid number.
  std::string embedded(
      "1\0"
      "2",
      3);
  EXPECT_FALSE(ReadDecimal<int>(embedded, 0, 100, &value));
}

}  // namespace
