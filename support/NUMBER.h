// The checked reader of whole numbers from the command line.
#pragma once

#include <cstdint>
#include <string>

namespace kx {

// A whole decimal number within [low, high]; no sign, no spaces, no trail.
bool parse_whole_number(const std::string& text, std::uint64_t low, std::uint64_t high,
                        std::uint64_t* out);

}  // namespace kx
