// The checked readers of command-line words, for every program's options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kx {

// A whole decimal number within [low, high]; no sign, no spaces, no trail
// (support/NUMBER.h's reader, for options' 64-bit values).
bool parse_whole_number(const std::string& text, std::uint64_t low, std::uint64_t high,
                        std::uint64_t* out);

// A long option as written: "--name=value" gives its name and value; any
// other word is its own name, with no value.
struct OptionWord {
  std::string name;
  std::optional<std::string> inline_value;
};
OptionWord split_option_word(const std::string& word);

}  // namespace kx
