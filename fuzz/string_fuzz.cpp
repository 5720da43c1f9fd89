// String against a model built on std::string. The fuzzed bytes are a
// program of operations on a small pool of strings; after every operation
// each string's length, buffer size and every stored character must match its
// model.
//
// The model keeps the rules of the type: every copy of a text (copying
// constructor, assignment, append, concatenation) stops at the first
// character with code 0 and fills the rest of the length with zeros, while
// length() counts every stored character; assignment from a character pointer
// takes the text up to its first 0; substrings and indexed access see the
// stored characters as they are; comparisons and stream output see the text
// up to its first 0. Buffers are made exact and grow only when a text no
// longer fits.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "fuzz/fuzz_input.h"
#include "support/STRING.h"

namespace {

using kxfuzz::Input;

[[noreturn]] void Fail(const char* what, int slot) {
  std::fprintf(stderr, "String differs from its model: %s (slot %d)\n", what, slot);
  std::abort();
}

struct Model {
  std::string text;  // every stored character, zeros included
  int capacity = 1;
};

// The text as C string functions see it: up to the first 0.
std::string Cut(const std::string& s) {
  const std::size_t zero = s.find('\0');
  return zero == std::string::npos ? s : s.substr(0, zero);
}

// A copy of a text: the same length, the characters after the first 0 zeros.
std::string Copied(const std::string& s) {
  std::string c = Cut(s);
  c.resize(s.size(), '\0');
  return c;
}

constexpr int kSlots = 4;
constexpr int kLongest = 3000;  // no append past this, so doubling stays cheap

std::unique_ptr<String> g_str[kSlots];
Model g_model[kSlots];

void Check(int k) {
  const String& s = *g_str[k];
  const Model& m = g_model[k];
  if (s.length() != static_cast<int>(m.text.size())) Fail("length", k);
  if (s.capacity() != m.capacity) Fail("buffer size", k);
  if (s.capacity() < s.length() + 1) Fail("buffer smaller than the text", k);
  if (std::memcmp(s.c_str(), m.text.data(), m.text.size()) != 0) Fail("characters", k);
  if (s.c_str()[s.length()] != '\0') Fail("terminator", k);
}

// Assignment from text: the buffer grows only when the text does not fit.
void AssignText(Model& m, const std::string& text) {
  m.text = Cut(text);
  if (m.capacity < static_cast<int>(m.text.size()) + 1)
    m.capacity = static_cast<int>(m.text.size()) + 1;
}

// Appending: a grown buffer receives a copy of the old text.
void Append(Model& m, const std::string& tail) {
  const int new_length = static_cast<int>(m.text.size() + tail.size());
  if (new_length >= m.capacity) {
    m.text = Copied(m.text);
    m.capacity = new_length + 1;
  }
  m.text += Copied(tail);
}

// One word as the stream's word extraction reads it into a 1024-character
// buffer, on a model of the stream: its text, a position and the two flags.
struct StreamModel {
  std::string text;
  std::size_t at = 0;
  bool eof = false;
  bool fail = false;
};

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string ReadWord(StreamModel& in) {
  if (in.eof || in.fail) {
    in.fail = true;
    return "";
  }
  while (in.at < in.text.size() && IsSpace(in.text[in.at])) in.at++;
  std::string word;
  while (in.at < in.text.size() && !IsSpace(in.text[in.at]) && word.size() < MAX_LENGTH - 1)
    word += in.text[in.at++];
  if (in.at == in.text.size()) in.eof = true;
  if (word.empty()) in.fail = true;
  return word;
}

// One line: up to the newline, which is taken and not kept; a longer line is
// cut at 1023 characters, the rest left for the next read with the stream good.
std::string ReadLine(StreamModel& in) {
  if (in.eof || in.fail) {
    in.fail = true;
    return "";
  }
  std::string line;
  for (;;) {
    if (in.at == in.text.size()) {
      in.eof = true;
      if (line.empty()) in.fail = true;
      break;
    }
    if (in.text[in.at] == '\n') {
      in.at++;
      break;
    }
    if (line.size() == MAX_LENGTH - 1) break;
    line += in.text[in.at++];
  }
  return line;
}

void Streams(Input& in, int k) {
  std::string text = in.bytes(255);
  // Now and then a word or a line longer than the stream buffer.
  if (in.byte() % 8 == 0) text.insert(text.size() / 2, 1100 + in.byte(), in.byte() % 2 ? 'w' : ' ');
  std::istringstream real(text);
  StreamModel model;
  model.text = text;
  const int reads = 1 + in.byte() % 6;
  for (int r = 0; r < reads; r++) {
    const int slot = (k + r) % kSlots;
    if (in.byte() % 2) {
      real >> *g_str[slot];
      AssignText(g_model[slot], ReadWord(model));
    } else {
      getline(real, *g_str[slot]);
      AssignText(g_model[slot], ReadLine(model));
    }
    Check(slot);
    if (real.eof() != model.eof || real.fail() != model.fail) Fail("stream state", slot);
  }
  // What is left in the stream is what the model has left.
  if (!model.eof && !model.fail) {
    std::string rest((std::istreambuf_iterator<char>(real)), std::istreambuf_iterator<char>());
    if (rest != model.text.substr(model.at)) Fail("stream left over", k);
  }
}

void Compare(int a, int b) {
  const std::string x = Cut(g_model[a].text);
  const std::string y = Cut(g_model[b].text);
  const int order = x.compare(y);  // char_traits<char> orders as unsigned codes
  const String& s = *g_str[a];
  const String& t = *g_str[b];
  if ((s == t) != (order == 0) || (s != t) != (order != 0) || (s < t) != (order < 0) ||
      (s <= t) != (order <= 0) || (s > t) != (order > 0) || (s >= t) != (order >= 0))
    Fail("comparison", a);
}

void Step(Input& in) {
  const int op = in.byte() % 16;
  const int a = in.byte() % kSlots;
  const int b = in.byte() % kSlots;
  String& s = *g_str[a];
  Model& m = g_model[a];
  switch (op) {
    case 0: {  // the three constructors
      const int kind = in.byte() % 3;
      if (kind == 0) {
        g_str[a] = std::make_unique<String>();
        g_model[a] = Model{};
      } else if (kind == 1) {
        const std::string text = in.bytes(64);
        g_str[a] = std::make_unique<String>(text.c_str());
        g_model[a].text = Cut(text);
        g_model[a].capacity = static_cast<int>(g_model[a].text.size()) + 1;
      } else {
        auto copy = std::make_unique<String>(*g_str[b]);
        g_model[a].text = Copied(g_model[b].text);
        g_model[a].capacity = static_cast<int>(g_model[a].text.size()) + 1;
        g_str[a] = std::move(copy);
      }
      break;
    }
    case 1:  // assignment from a string, itself included
      s = *g_str[b];
      if (a != b) {
        m.text = Copied(g_model[b].text);
        if (m.capacity < static_cast<int>(m.text.size()) + 1)
          m.capacity = static_cast<int>(m.text.size()) + 1;
      }
      break;
    case 2: {  // assignment from text: fuzzed, another's c_str(), or a tail of its own
      const int kind = in.byte() % 3;
      if (kind == 0) {
        const std::string text = in.bytes(64);
        s = text.c_str();
        AssignText(m, text);
      } else if (kind == 1) {
        s = g_str[b]->c_str();
        AssignText(m, g_model[b].text);
      } else {
        const int from = s.length() == 0 ? 0 : in.byte() % (s.length() + 1);
        s = s.c_str() + from;
        AssignText(m, m.text.substr(from));
      }
      break;
    }
    case 3: {  // assignment from a character, 0 included
      const char ch = static_cast<char>(in.byte());
      s = ch;
      m.text = std::string(1, ch);
      if (m.capacity < 2) m.capacity = 2;
      break;
    }
    case 4:  // append a string, itself included
      if (s.length() + g_str[b]->length() > kLongest) break;
      {
        const std::string tail = g_model[b].text;
        s += *g_str[b];
        Append(m, tail);
      }
      break;
    case 5: {  // append a character
      if (s.length() >= kLongest) break;
      const char ch = static_cast<char>(in.byte());
      s += ch;
      Append(m, std::string(1, ch));
      break;
    }
    case 6: {  // the three concatenations, into a third slot
      const int c = in.byte() % kSlots;
      const int kind = in.byte() % 3;
      if (g_str[a]->length() + g_str[b]->length() > kLongest) break;
      Model result;
      std::unique_ptr<String> made;
      if (kind == 0) {
        made = std::make_unique<String>(*g_str[a] + *g_str[b]);
        result.text = Copied(g_model[a].text) + Copied(g_model[b].text);
      } else {
        const char ch = static_cast<char>(in.byte());
        if (kind == 1) {
          made = std::make_unique<String>(ch + *g_str[b]);
          result.text = std::string(1, ch) + Copied(g_model[b].text);
        } else {
          made = std::make_unique<String>(*g_str[b] + ch);
          result.text = Copied(g_model[b].text) + std::string(1, ch);
        }
      }
      // The copy into the slot makes the buffer exact again.
      result.text = Copied(result.text);
      result.capacity = static_cast<int>(result.text.size()) + 1;
      g_str[c] = std::move(made);
      g_model[c] = result;
      Check(c);
      break;
    }
    case 7: {  // substring: the stored characters, as they are
      const int pos = in.number();
      const int len = in.number();
      const int c = in.byte() % kSlots;
      String sub = s.substr(pos, len);
      const long long length = static_cast<long long>(m.text.size());
      long long first = pos < 0 ? 0 : pos;
      long long last = first + static_cast<long long>(len) - 1;
      if (last >= length) last = length - 1;
      std::string expect;
      if (first < length && last >= first)
        expect = m.text.substr(static_cast<std::size_t>(first),
                               static_cast<std::size_t>(last - first + 1));
      if (sub.length() != static_cast<int>(expect.size()) || sub.capacity() != sub.length() + 1 ||
          std::memcmp(sub.c_str(), expect.data(), expect.size()) != 0 ||
          sub.c_str()[sub.length()] != '\0')
        Fail("substr", a);
      g_str[c] = std::make_unique<String>(sub);
      g_model[c].text = Copied(expect);
      g_model[c].capacity = static_cast<int>(expect.size()) + 1;
      break;
    }
    case 8: {  // search for a string: a bounded comparison at every position
      const String& t = *g_str[b];
      const std::string& x = m.text;
      const std::string y = Cut(g_model[b].text);
      const std::size_t n = g_model[b].text.size();
      int expect = npos;
      for (long long k = 0; k + static_cast<long long>(n) <= static_cast<long long>(x.size());
           k++) {
        const std::string here = Cut(x.substr(static_cast<std::size_t>(k)));
        if (here.substr(0, n) == y.substr(0, n)) {
          expect = static_cast<int>(k);
          break;
        }
      }
      if (s.find(t) != expect) Fail("find of a string", a);
      break;
    }
    case 9: {  // search for a character over every stored character
      const char ch = static_cast<char>(in.byte() % 4 == 0 ? 0 : in.byte());
      const std::size_t at = m.text.find(ch);
      if (s.find(ch) != (at == std::string::npos ? npos : static_cast<int>(at)))
        Fail("find of a character", a);
      break;
    }
    case 10:
      Compare(a, b);
      break;
    case 11: {  // indexed reads and writes inside the text
      if (s.length() == 0) break;
      const int k = in.byte() % s.length();
      const String& read_only = s;
      if (read_only[k] != m.text[k] || s[k] != m.text[k]) Fail("operator[] read", a);
      const char ch = static_cast<char>(in.byte() % 3 == 0 ? 0 : in.byte());
      s[k] = ch;
      m.text[k] = ch;
      break;
    }
    case 12:
      Streams(in, a);
      break;
    case 13: {  // stream output: the text up to its first 0
      std::ostringstream out;
      out << s;
      if (out.str() != Cut(m.text)) Fail("stream output", a);
      break;
    }
    default:  // the ordinary case more often: appending fuzzed text
      if (s.length() >= kLongest) break;
      {
        const std::string text = in.bytes(32);
        const String tail(text.c_str());
        s += tail;
        Append(m, Cut(text));
      }
      break;
  }
  for (int k = 0; k < kSlots; k++) Check(k);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (int k = 0; k < kSlots; k++) {
    g_str[k] = std::make_unique<String>();
    g_model[k] = Model{};
  }
  Input in(data, size);
  for (int steps = 0; steps < 64 && !in.done(); steps++) Step(in);
  for (auto& s : g_str) s.reset();
  return 0;
}
