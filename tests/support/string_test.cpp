/*
 * Exercises the String class: its buffer management, searching, comparison, checked indexing and
 * stream input. Capacity counts the terminating zero, so a fresh string has length + 1, and the
 * tests follow both capacity and buffer address to see when memory is reused or replaced. The
 * length is stored apart from the terminator, which matters once a code 0 sits inside the text.
 * Stream reads go through a limit of MAX_LENGTH - 1 characters, and what does not fit must remain
 * for the next read.
 */
#include "support/STRING.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sstream>
#include <string>

namespace {

// Regular expression for the place of an assertion inside the class's source; the line number is
// left open so that edits there do not break the tests.
const char* const kAssertFile = "file STRING\\.cpp, line [1-9][0-9]*\n";

// Goes through c_str(), so the result ends at the first code 0 even where length() is larger.
std::string text(const String& s) { return std::string(s.c_str()); }

TEST(String, ConstructionSizesTheBufferExactly) {
  const String empty;
  EXPECT_EQ(empty.length(), 0);
  EXPECT_EQ(empty.capacity(), 1);
  EXPECT_STREQ(empty.c_str(), "");

  const String abc("abc");
  EXPECT_EQ(abc.length(), 3);
  EXPECT_EQ(abc.capacity(), 4);
  EXPECT_STREQ(abc.c_str(), "abc");

  // A copy is sized to the text, not to the source's larger buffer.
  String big("twenty characters...");
  // The 20-character text gives a buffer of 21, which the one-character assignment keeps.
  big = "x";
  ASSERT_EQ(big.capacity(), 21);
  const String copy(big);
  EXPECT_EQ(copy.length(), 1);
  EXPECT_EQ(copy.capacity(), 2);
  EXPECT_STREQ(copy.c_str(), "x");
  EXPECT_NE(copy.c_str(), big.c_str());
}

TEST(String, AssignmentReusesABigEnoughBufferAndNeverShrinks) {
  String s("twenty characters...");
  ASSERT_EQ(s.length(), 20);
  // The address is kept to tell reuse from a new buffer that happens to have the same capacity.
  const char* buffer = s.c_str();

  s = "x";
  EXPECT_EQ(s.length(), 1);
  EXPECT_EQ(s.capacity(), 21);
  EXPECT_EQ(s.c_str(), buffer);

  // Ten appends fit in the kept buffer: no new one.
  for (int k = 0; k < 10; k++) s += static_cast<char>('a' + k);
  // One character plus ten appended makes 11, or 12 with the terminator, which is well within 21.
  EXPECT_STREQ(s.c_str(), "xabcdefghij");
  EXPECT_EQ(s.capacity(), 21);
  EXPECT_EQ(s.c_str(), buffer);

  s = String("short");
  EXPECT_EQ(s.capacity(), 21);
  EXPECT_EQ(s.c_str(), buffer);
  s = 'q';
  EXPECT_EQ(s.capacity(), 21);
  EXPECT_STREQ(s.c_str(), "q");

  // Too small: replaced by a buffer of exactly the new length + 1.
  String small;
  small = String("abcdef");
  EXPECT_EQ(small.capacity(), 7);
  EXPECT_STREQ(small.c_str(), "abcdef");
  String tiny;
  tiny = "abcdefghi";
  EXPECT_EQ(tiny.capacity(), 10);
  String one;
  one = 'z';
  EXPECT_EQ(one.length(), 1);
  EXPECT_EQ(one.capacity(), 2);
  EXPECT_STREQ(one.c_str(), "z");
}

TEST(String, AssigningItselfOrItsOwnTextKeepsIt) {
  String s("abcdef");
  String& alias = s;
  s = alias;
  EXPECT_STREQ(s.c_str(), "abcdef");
  // The source is now a plain pointer to the string's own characters, so comparing object
  // addresses would not reveal the overlap.
  s = s.c_str();
  EXPECT_STREQ(s.c_str(), "abcdef");
  EXPECT_EQ(s.length(), 6);
  // A tail of its own buffer overlaps the destination.
  s = s.c_str() + 2;
  // Four characters and the terminator move two places down within one buffer. Freeing or
  // overwriting the source before it is read would lose them.
  EXPECT_STREQ(s.c_str(), "cdef");
  EXPECT_EQ(s.length(), 4);
}

// Growth leaves no spare room: "abc" in 4 becomes 5 with one more character and 7 with two more.
// An empty append needs nothing and keeps 4.
TEST(String, AppendGrowsTheBufferExactly) {
  String s("abc");
  s += String("");
  EXPECT_EQ(s.capacity(), 4);
  s += 'd';
  EXPECT_EQ(s.capacity(), 5);
  s += String("ef");
  EXPECT_EQ(s.capacity(), 7);
  EXPECT_STREQ(s.c_str(), "abcdef");
  EXPECT_EQ(s.length(), 6);
}

TEST(String, AppendingItselfDoublesIt) {
  String s("abc");
  // Six characters need 7 places and the buffer has 4, so the buffer being read is itself replaced
  // during the append.
  s += s;
  EXPECT_STREQ(s.c_str(), "abcabc");
  EXPECT_EQ(s.length(), 6);
  // Also when the buffer is big enough and is not replaced.
  String roomy("0123456789");
  // Here the buffer of 11 stays. The first appended character overwrites the terminator of the
  // source, so a copy that runs until it meets a zero would have no end to find.
  roomy = "ab";
  roomy += roomy;
  EXPECT_STREQ(roomy.c_str(), "abab");
}

// The operands are const or temporary, so each result must own its text; the last check confirms
// that yz was not appended to.
TEST(String, ConcatenationMakesNewStrings) {
  const String yz("yz");
  EXPECT_STREQ(('x' + yz).c_str(), "xyz");
  EXPECT_STREQ((yz + 'x').c_str(), "yzx");
  EXPECT_STREQ((yz + String("ab")).c_str(), "yzab");
  EXPECT_STREQ((String() + String()).c_str(), "");
  EXPECT_EQ(('x' + yz).length(), 3);
  EXPECT_STREQ(yz.c_str(), "yz");
}

// A negative start is moved to 0 without shortening the length, so (-3, 2) gives "ab". A length
// past the end is cut, so (4, 100) gives "ef". A start beyond the text, or a length of zero or
// less, gives an empty string.
TEST(String, Substr) {
  struct Case {
    int pos, len;
    const char* expected;
  };
  // clang-format off
  const Case cases[] = {
      {2, 3, "cde"}, {-3, 2, "ab"}, {4, 100, "ef"}, {6, 1, ""},      {1, 0, ""},
      {1, -5, ""},   {0, 6, "abcdef"}, {5, 1, "f"}, {100, 3, ""},    {-1, 100, "abcdef"},
  };
  // clang-format on
  const String s("abcdef");
  for (const Case& c : cases) {
    const String sub = s.substr(c.pos, c.len);
    EXPECT_STREQ(sub.c_str(), c.expected) << c.pos << "," << c.len;
    const int len = static_cast<int>(std::strlen(c.expected));
    EXPECT_EQ(sub.length(), len) << c.pos << "," << c.len;
    // The result is sized to what was really taken, not to the requested length: (4, 100) gives
    // capacity 3.
    EXPECT_EQ(sub.capacity(), len + 1) << c.pos << "," << c.len;
  }
  EXPECT_STREQ(s.c_str(), "abcdef");
}

// An empty needle is found at 0, even in an empty text. A needle longer than the text gives npos,
// and with several matches the first one counts, so "ab" in "abcab" is at 0.
TEST(String, FindText) {
  struct Case {
    const char* haystack;
    const char* needle;
    int expected;
  };
  // clang-format off
  const Case cases[] = {
      {"banana", "ana", 1},     {"banana", "", 0},         {"", "", 0},
      {"banana", "bananas", npos}, {"banana", "banana", 0}, {"banana", "na", 2},
      {"banana", "a", 1},       {"banana", "nab", npos},   {"", "a", npos},
      {"abcab", "ab", 0},       {"xxab", "ab", 2},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_EQ(String(c.haystack).find(String(c.needle)), c.expected)
        << c.haystack << " / " << c.needle;
}

TEST(String, FindCharacter) {
  struct Case {
    const char* haystack;
    char ch;
    int expected;
  };
  // The terminator is not part of the text: looking for code 0 in "abc" must give npos rather than
  // 3.
  const Case cases[] = {
      {"banana", 'n', 2}, {"banana", 'z', npos}, {"banana", 'b', 0},
      {"banana", 'a', 1}, {"", 'a', npos},       {"abc", '\0', npos},
  };
  for (const Case& c : cases)
    EXPECT_EQ(String(c.haystack).find(c.ch), c.expected) << c.haystack << " / " << int(c.ch);
}

// Code \xe9 is 233 as an unsigned char but negative where plain char is signed, which would sort
// it before "z". Upper case sorts before lower case, and a prefix sorts before the longer text.
TEST(String, ComparisonsByUnsignedCharacterCode) {
  struct Case {
    const char* lhs;
    const char* rhs;
    bool eq, lt;
  };
  // clang-format off
  const Case cases[] = {
      {"abc", "abd", false, true},   {"ab", "abc", false, true},    {"Zebra", "apple", false, true},
      {"abc", "abc", true, false},   {"", "", true, false},         {"", "a", false, true},
      {"b", "abc", false, false},    {"z", "\xe9", false, true},    {"abc", "ABC", false, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    const String l(c.lhs), r(c.rhs);
    // A table row holds only equality and less-than; the other four operators are derived from
    // these two, so all six must agree.
    const bool gt = !c.eq && !c.lt;
    SCOPED_TRACE(std::string(c.lhs) + " vs " + c.rhs);
    EXPECT_EQ(l == r, c.eq);
    EXPECT_EQ(l != r, !c.eq);
    EXPECT_EQ(l < r, c.lt);
    EXPECT_EQ(l <= r, c.lt || c.eq);
    EXPECT_EQ(l > r, gt);
    EXPECT_EQ(l >= r, gt || c.eq);
  }
}

TEST(StringDeathTest, BadIndexReportsAndFailsTheAssertion) {
  struct Case {
    const char* text;
    int k;
  };
  // Index 3 of "abc" would reach the terminator, and it is refused like any other index equal to
  // the length.
  const Case cases[] = {{"abc", 3}, {"abc", -1}, {"", 0}, {"abc", 1000}};
  for (const Case& c : cases) {
    String s(c.text);
    const String& cs = s;
    // Two lines are expected in this order: the index and text first, then the assertion's own
    // message.
    const std::string expected = "^index out of range: " + std::to_string(c.k) +
                                 " string: " + c.text +
                                 "\nAssertion failed: 0 <= k && k < myLength, " + kAssertFile + "$";
    EXPECT_EXIT(s[c.k] = 'x', testing::KilledBySignal(SIGABRT), expected) << c.text << c.k;
    EXPECT_EXIT((void)cs[c.k], testing::KilledBySignal(SIGABRT), expected) << c.text << c.k;
  }
}

TEST(StringDeathTest, NullTextFailsTheAssertion) {
  const std::string expected = std::string("^Assertion failed: s != 0, ") + kAssertFile + "$";
  // A typed variable makes the argument a const char*, so the constructor and the assignment
  // taking text are the ones tested.
  const char* null = nullptr;
  EXPECT_EXIT(String s(null), testing::KilledBySignal(SIGABRT), expected);
  String target("abc");
  EXPECT_EXIT(target = null, testing::KilledBySignal(SIGABRT), expected);
}

TEST(String, IndexReadsAndWrites) {
  String s("abc");
  const String& cs = s;
  EXPECT_EQ(cs[0], 'a');
  EXPECT_EQ(cs[2], 'c');
  s[1] = 'X';
  EXPECT_STREQ(s.c_str(), "aXc");
}

// Writing a zero through the index does not change the stored length, which stays 3 while strlen
// sees 1. Indexing and searching go by the length; comparison and output stop at the zero.
TEST(String, CodeZeroInsideTheText) {
  String s("abc");
  s[1] = '\0';
  EXPECT_EQ(s.length(), 3);
  EXPECT_EQ(s[2], 'c');
  EXPECT_EQ(s.find('\0'), 1);
  EXPECT_EQ(std::strlen(s.c_str()), 1u);
  EXPECT_TRUE(s == String("a"));  // comparison stops at the code 0

  std::ostringstream out;
  out << s;
  EXPECT_EQ(out.str(), "a");

  // Copies keep the length and stay terminated at it.
  const String copy(s);
  EXPECT_EQ(copy.length(), 3);
  EXPECT_EQ(copy[0], 'a');
  EXPECT_EQ(copy[1], '\0');
  EXPECT_EQ(copy.c_str()[3], '\0');

  // The new character goes to index 3, after the stored length. Placing it by strlen would
  // overwrite index 1 instead.
  s += String("x");
  EXPECT_EQ(s.length(), 4);
  EXPECT_EQ(s[3], 'x');
  EXPECT_EQ(s.c_str()[4], '\0');

  String zero;
  zero = '\0';
  EXPECT_EQ(zero.length(), 1);
  EXPECT_EQ(zero[0], '\0');
  // The left operand has length 1 although its text looks empty, so the y lands at index 1.
  const String joined = zero + 'y';
  EXPECT_EQ(joined.length(), 2);
  EXPECT_EQ(joined[1], 'y');
}

TEST(StringStream, OutputWritesTheText) {
  std::ostringstream out;
  out << String("hello") << '|' << String() << '|';
  EXPECT_EQ(out.str(), "hello||");
}

TEST(StringStream, WordInputSkipsLeadingSpaceAndStopsBeforeTheNext) {
  std::istringstream in("  hello world\n");
  String word("old");
  ASSERT_TRUE(in >> word);
  EXPECT_STREQ(word.c_str(), "hello");
  // Stream buffer iterators do not skip whitespace, so the rest shows that the space after the
  // word was left unread.
  std::string rest(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(rest, " world\n");
}

TEST(StringStream, LineInputKeepsLeadingSpaceAndTakesTheNewline) {
  std::istringstream in("  hello world\nnext");
  String line;
  ASSERT_TRUE(getline(in, line));
  EXPECT_STREQ(line.c_str(), "  hello world");
  ASSERT_TRUE(getline(in, line));
  // A last line without a newline still counts as read; only the following call, which finds no
  // characters, fails and empties the string.
  EXPECT_STREQ(line.c_str(), "next");
  EXPECT_FALSE(getline(in, line));
  EXPECT_STREQ(line.c_str(), "");
}

TEST(StringStream, InputThatFindsNothingEmptiesAndFails) {
  struct Case {
    const char* input;
    bool preFailed;
  };
  // The third row has text to read but the stream has already failed, so the old value must be
  // cleared without any extraction.
  const Case cases[] = {{"", false}, {"   \n\t ", false}, {"word", true}};
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    if (c.preFailed) in.setstate(std::ios::failbit);
    String word("old");
    EXPECT_FALSE(in >> word) << '"' << c.input << '"';
    EXPECT_STREQ(word.c_str(), "") << '"' << c.input << '"';

    std::istringstream lines(c.input);
    if (c.preFailed) lines.setstate(std::ios::failbit);
    String line("old");
    getline(lines, line);
    // For a line read, whitespace is content: the second input yields its three leading spaces.
    // The emptying is therefore checked just for the stream that had failed beforehand.
    if (c.preFailed) {
      EXPECT_TRUE(lines.fail());
      EXPECT_STREQ(line.c_str(), "");
    }
  }
}

// The 1500 characters come out as 1023 and then 477, and both reads succeed. No character is lost
// at the cut, and the separate word after the space is still found.
TEST(StringStream, LongWordIsCutAndTheRestStaysInTheStream) {
  const std::string word(1500, 'w');
  std::istringstream in(word + " tail");
  String s;
  ASSERT_TRUE(in >> s);
  EXPECT_EQ(s.length(), MAX_LENGTH - 1);
  EXPECT_EQ(text(s), word.substr(0, 1023));
  ASSERT_TRUE(in >> s);
  EXPECT_EQ(text(s), std::string(1500 - 1023, 'w'));
  ASSERT_TRUE(in >> s);
  EXPECT_STREQ(s.c_str(), "tail");
  // The cut does not leave a width behind for the caller's next extraction.
  EXPECT_EQ(in.width(), 0);
}

// At exactly 1023 characters nothing is cut, so the next read must give "z" and not an empty
// remainder.
TEST(StringStream, WordOfExactlyTheBufferSizeMinusOneIsWhole) {
  const std::string word(1023, 'w');
  std::istringstream in(word + "\nz");
  String s;
  ASSERT_TRUE(in >> s);
  EXPECT_EQ(text(s), word);
  ASSERT_TRUE(in >> s);
  EXPECT_STREQ(s.c_str(), "z");
}

// A 1500-character line is delivered as 1023 and then 477 characters without failing the stream.
// The line of exactly 1023 must take its newline along; otherwise the read after it would return
// an empty line instead of "last".
TEST(StringStream, LongLineIsCutAndTheRestStaysForTheNextRead) {
  const std::string longLine(1500, 'l');
  const std::string exact(1023, 'e');
  std::istringstream in(longLine + "\n" + exact + "\nlast\n");
  String s;
  ASSERT_TRUE(getline(in, s));
  EXPECT_EQ(text(s), longLine.substr(0, 1023));
  ASSERT_TRUE(getline(in, s));
  EXPECT_EQ(text(s), std::string(1500 - 1023, 'l'));
  ASSERT_TRUE(getline(in, s));
  EXPECT_EQ(text(s), exact);
  ASSERT_TRUE(getline(in, s));
  EXPECT_STREQ(s.c_str(), "last");
  EXPECT_FALSE(getline(in, s));
}

}  // namespace
