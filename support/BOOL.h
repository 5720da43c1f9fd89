// The word forms of the built-in bool on streams.
#pragma once

#include <iosfwd>

namespace kx {

// Writes "true" or "false" and nothing else.
std::ostream& write_bool(std::ostream& os, bool b);

// Reads one word with String's stream input: "false" and "FALSE" give false;
// every other word, and a read that finds none (the stream is then failed),
// gives true.
std::istream& read_bool(std::istream& is, bool& b);

}  // namespace kx
