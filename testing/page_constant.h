// The page's scripts hold a few numbers that the program also knows (the
// picture's size, the levels); tests read them here and hold them against
// the program's own.
#pragma once

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace testing_page {

// The number in "const NAME = N;" in `script` (a path), or -1 when the
// script or the line is missing.
inline int page_constant(const std::string& script, const std::string& name) {
  std::ifstream in(script);
  std::stringstream text;
  text << in.rdbuf();
  std::smatch m;
  const std::string all = text.str();
  if (!std::regex_search(all, m, std::regex("const " + name + " = ([0-9]+);"))) return -1;
  return std::stoi(m[1]);
}

}  // namespace testing_page
