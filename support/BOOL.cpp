/*
 * Writes a bool as a word and reads it back by comparing one String with two spellings.
 */
#include "support/BOOL.h"

#include <iostream>

#include "support/STRING.h"

namespace kx {

std::ostream& write_bool(std::ostream& os, bool b) { return os << (b ? "true" : "false"); }

std::istream& read_bool(std::istream& is, bool& b) {
  String Bchar;
  is >> Bchar;
  b = !(Bchar == "false" || Bchar == "FALSE");
  return is;
}

}  // namespace kx
