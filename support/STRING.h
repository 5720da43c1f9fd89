// Owned text: a heap buffer holding the characters and a terminator, with the
// length and the buffer size kept beside it. Bad character indices and null
// text pointers end the program through KX_ASSERT.
#pragma once

#include <iosfwd>

constexpr int npos = -1;          // result of a search that finds nothing
constexpr int MAX_LENGTH = 1024;  // stream input buffer: 1023 characters and the terminator

class String {
 public:
  String();
  String(const char* s);
  String(const String& str);
  ~String();

  const String& operator=(const String& rhs);
  const String& operator=(const char* s);
  const String& operator=(char ch);

  int length() const { return myLength; }
  int find(const String& str) const;
  int find(char ch) const;
  String substr(int pos, int len) const;
  const char* c_str() const { return myCstring; }

  char operator[](int k) const;
  char& operator[](int k);

  const String& operator+=(const String& str);
  const String& operator+=(char ch);

  // Buffer size in characters, terminator included: buffers are sized exactly
  // and never shrink, and this lets callers and tests see it.
  int capacity() const { return myCapacity; }

 private:
  [[noreturn]] void indexFailed(int k) const;

  int myLength;
  int myCapacity;
  char* myCstring;
};

std::ostream& operator<<(std::ostream& os, const String& str);
std::istream& operator>>(std::istream& is, String& str);
std::istream& getline(std::istream& is, String& str);

String operator+(const String& lhs, const String& rhs);
String operator+(char ch, const String& str);
String operator+(const String& str, char ch);

bool operator==(const String& lhs, const String& rhs);
bool operator!=(const String& lhs, const String& rhs);
bool operator<(const String& lhs, const String& rhs);
bool operator<=(const String& lhs, const String& rhs);
bool operator>(const String& lhs, const String& rhs);
bool operator>=(const String& lhs, const String& rhs);
