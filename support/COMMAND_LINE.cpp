#include "support/COMMAND_LINE.h"

#include "support/NUMBER.h"

namespace kx {

bool parse_whole_number(const std::string& text, std::uint64_t low, std::uint64_t high,
                        std::uint64_t* out) {
  return ReadDecimal(text, low, high, out);
}

OptionWord split_option_word(const std::string& word) {
  const std::size_t equals = word.find('=');
  if (word.rfind("--", 0) == 0 && equals != std::string::npos)
    return {word.substr(0, equals), word.substr(equals + 1)};
  return {word, std::nullopt};
}

}  // namespace kx
