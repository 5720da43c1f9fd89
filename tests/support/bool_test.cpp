/*
 * Pins down how booleans travel through text streams as words. Writing gives true or false;
 * reading takes one whitespace-delimited word and treats only the exact words false and FALSE as
 * false. The cases cover each direction alone, then a round trip, and both functions are chained
 * through the stream they return.
 */
#include "support/BOOL.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

TEST(BoolWords, WriteGivesTheWordAndNothingElse) {
  std::ostringstream out;
  kx::write_bool(out, true) << '|';
  kx::write_bool(out, false) << '|';
  kx::write_bool(out, bool()) << '|';
  EXPECT_EQ(out.str(), "true|false|false|");
}

TEST(BoolWords, ReadGivesFalseOnlyForTheTwoFalseWords) {
  struct Case {
    const char* input;
    bool expected;
  };
  const Case cases[] = {
      {"false", false}, {"FALSE", false}, {"  \n false rest", false},
      {"False", true},  {"0", true},      {"no", true},
      {"true", true},   {"yes", true},    {"falsehood", true},
      {"fals", true},
  };
  for (const Case& c : cases) {
    // Both starting values are tried, so a reader that leaves b untouched fails in one of the two
    // rounds.
    for (bool before : {false, true}) {
      std::istringstream in(c.input);
      bool b = before;
      EXPECT_TRUE(kx::read_bool(in, b)) << c.input;
      EXPECT_EQ(b, c.expected) << '"' << c.input << "\" starting from " << before;
    }
  }
}

TEST(BoolWords, ReadAtTheEndGivesTrueAndFailsTheStream) {
  for (const char* input : {"", "   "}) {
    std::istringstream in(input);
    // b starts false so that the expected true must have been stored by the failed read.
    bool b = false;
    EXPECT_FALSE(kx::read_bool(in, b)) << '"' << input << '"';
    EXPECT_TRUE(b);
  }
}

TEST(BoolWords, WrittenWordsReadBack) {
  for (bool value : {false, true}) {
    std::stringstream io;
    kx::write_bool(io, value);
    bool back = !value;
    ASSERT_TRUE(kx::read_bool(io, back));
    EXPECT_EQ(back, value);
  }
}

TEST(BoolWords, ReadTakesOneWordAtATime) {
  std::istringstream in("false true FALSE");
  bool a = true, b = false, c = true;
  kx::read_bool(kx::read_bool(kx::read_bool(in, a), b), c);
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
  EXPECT_FALSE(c);
}

}  // namespace
