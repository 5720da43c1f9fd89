#include "support/STRING.h"

#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>

#include "support/ASSERT.h"

namespace {

// Copies the terminated text at src into the len characters at dst and
// terminates it at dst[len]. Copying stops at the first character with code 0;
// the rest up to len is zero-filled, so a text holding such a character never
// leaves stale or unset bytes inside its length.
void copyText(char* dst, const char* src, int len) {
  std::strncpy(dst, src, static_cast<std::size_t>(len));
  dst[len] = '\0';
}

}  // namespace

String::String() : myLength(0), myCapacity(1), myCstring(new char[1]) { myCstring[0] = '\0'; }

String::String(const char* s) : myLength(0), myCapacity(1), myCstring(nullptr) {
  KX_ASSERT(s != 0);
  myLength = static_cast<int>(std::strlen(s));
  myCapacity = myLength + 1;
  myCstring = new char[myCapacity];
  copyText(myCstring, s, myLength);
}

String::String(const String& str)
    : myLength(str.myLength), myCapacity(str.myLength + 1), myCstring(new char[myCapacity]) {
  copyText(myCstring, str.myCstring, myLength);
}

String::~String() { delete[] myCstring; }

const String& String::operator=(const String& rhs) {
  if (this != &rhs) {
    int len = rhs.length();
    if (myCapacity < len + 1) {
      delete[] myCstring;
      myCapacity = len + 1;
      myCstring = new char[myCapacity];
    }
    myLength = len;
    copyText(myCstring, rhs.myCstring, len);
  }
  return *this;
}

const String& String::operator=(const char* s) {
  KX_ASSERT(s != 0);
  int len = static_cast<int>(std::strlen(s));
  if (myCapacity < len + 1) {
    // s may point into our own buffer only when it fits, so it is still valid here.
    delete[] myCstring;
    myCapacity = len + 1;
    myCstring = new char[myCapacity];
  }
  myLength = len;
  // memmove: s may be our own c_str() or a tail of it.
  std::memmove(myCstring, s, static_cast<std::size_t>(len) + 1);
  return *this;
}

const String& String::operator=(char ch) {
  if (myCapacity < 2) {
    delete[] myCstring;
    myCapacity = 2;
    myCstring = new char[myCapacity];
  }
  myLength = 1;
  myCstring[0] = ch;
  myCstring[1] = '\0';
  return *this;
}

int String::find(const String& str) const {
  int len = str.length();
  int lastIndex = length() - len;
  for (int k = 0; k <= lastIndex; k++) {
    if (std::strncmp(myCstring + k, str.myCstring, static_cast<std::size_t>(len)) == 0) return k;
  }
  return npos;
}

int String::find(char ch) const {
  for (int k = 0; k < myLength; k++) {
    if (myCstring[k] == ch) return k;
  }
  return npos;
}

String String::substr(int pos, int len) const {
  if (pos < 0) pos = 0;
  String result;
  if (pos >= myLength) return result;
  // Wider than int: pos + len may pass INT_MAX or INT_MIN for a huge len,
  // which must still mean "to the end" or "nothing".
  long long lastIndex = static_cast<long long>(pos) + len - 1;
  if (lastIndex >= myLength) lastIndex = myLength - 1;
  if (lastIndex < pos) return result;
  int count = static_cast<int>(lastIndex) - pos + 1;
  delete[] result.myCstring;
  result.myLength = count;
  result.myCapacity = count + 1;
  result.myCstring = new char[result.myCapacity];
  std::memcpy(result.myCstring, myCstring + pos, static_cast<std::size_t>(count));
  result.myCstring[count] = '\0';
  return result;
}

void String::indexFailed(int k) const {
  std::cerr << "index out of range: " << k << " string: " << myCstring << std::endl;
  KX_ASSERT(0 <= k && k < myLength);
  // The assertion above always fails here; this keeps the function noreturn.
  std::abort();
}

char String::operator[](int k) const {
  if (k < 0 || k >= myLength) indexFailed(k);
  return myCstring[k];
}

char& String::operator[](int k) {
  if (k < 0 || k >= myLength) indexFailed(k);
  return myCstring[k];
}

const String& String::operator+=(const String& str) {
  // A copy first, so that appending a string to itself works.
  String copystring(str);
  int newLength = length() + str.length();
  int lastLocation = length();
  if (newLength >= myCapacity) {
    myCapacity = newLength + 1;
    char* newBuffer = new char[myCapacity];
    copyText(newBuffer, myCstring, myLength);
    delete[] myCstring;
    myCstring = newBuffer;
  }
  copyText(myCstring + lastLocation, copystring.myCstring, copystring.length());
  myLength = newLength;
  return *this;
}

const String& String::operator+=(char ch) {
  String temp;
  temp = ch;
  return *this += temp;
}

std::ostream& operator<<(std::ostream& os, const String& str) { return os << str.c_str(); }

std::istream& operator>>(std::istream& is, String& str) {
  char buf[MAX_LENGTH];
  buf[0] = '\0';
  // The width bounds the extraction: a longer word is cut at MAX_LENGTH - 1
  // characters and the rest stays in the stream.
  is >> std::setw(MAX_LENGTH) >> buf;
  is.width(0);
  str = buf;
  return is;
}

std::istream& getline(std::istream& is, String& str) {
  char buf[MAX_LENGTH];
  buf[0] = '\0';
  is.getline(buf, MAX_LENGTH);
  // A line too long for the buffer sets failbit with MAX_LENGTH - 1 characters
  // stored; the rest of the line is meant for the next read, so the stream
  // stays good.
  if (is.fail() && !is.bad() && !is.eof() && is.gcount() == MAX_LENGTH - 1) {
    is.clear(is.rdstate() & ~std::ios::failbit);
  }
  str = buf;
  return is;
}

String operator+(const String& lhs, const String& rhs) {
  String result(lhs);
  result += rhs;
  return result;
}

String operator+(char ch, const String& str) {
  String result;
  result = ch;
  result += str;
  return result;
}

String operator+(const String& str, char ch) {
  String result(str);
  result += ch;
  return result;
}

bool operator==(const String& lhs, const String& rhs) {
  return bool(std::strcmp(lhs.c_str(), rhs.c_str()) == 0);
}
bool operator!=(const String& lhs, const String& rhs) { return !(lhs == rhs); }
bool operator<(const String& lhs, const String& rhs) {
  return bool(std::strcmp(lhs.c_str(), rhs.c_str()) < 0);
}
bool operator<=(const String& lhs, const String& rhs) { return lhs < rhs || lhs == rhs; }
bool operator>(const String& lhs, const String& rhs) { return rhs < lhs; }
bool operator>=(const String& lhs, const String& rhs) { return rhs <= lhs; }
