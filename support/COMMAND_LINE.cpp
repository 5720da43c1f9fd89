#include "support/COMMAND_LINE.h"

#include <cerrno>
#include <cstdlib>

namespace kx {

bool parse_whole_number(const std::string& text, std::uint64_t low, std::uint64_t high,
                        std::uint64_t* out) {
  if (text.empty() || text.size() > 20) return false;
  for (char ch : text)
    if (ch < '0' || ch > '9') return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  if (errno == ERANGE || *end != '\0' || value < low || value > high) return false;
  *out = value;
  return true;
}

OptionWord split_option_word(const std::string& word) {
  const std::size_t equals = word.find('=');
  if (word.rfind("--", 0) == 0 && equals != std::string::npos)
    return {word.substr(0, equals), word.substr(equals + 1)};
  return {word, std::nullopt};
}

}  // namespace kx
