// An optional record of the platform calls made during each paint, for tests
// that must see what pixels cannot tell (which face a label used, the order of
// state changes). Off unless a test turns it on; costs one test when off.
//
// A line is the operation's name and its arguments, separated by single
// spaces: numbers (and enumerations, and flags as 0 or 1) in decimal, colours
// as 0x%06X, texts in double quotes, e.g.
//   create_font 30 0 0 0 400 0 0 0 0 0 0 2 34 "Arial"
//   text_out 0 0 "Quit"
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace plat {

bool tracing();
void set_tracing(bool on);
void trace_line(std::string line);

// Arguments of a trace line that a plain number would misstate.
struct Quoted {  // a text, in double quotes
  std::string_view text;
};
struct ColourArg {  // a colour, as 0x%06X of its 0x00BBGGRR value
  Colour colour;
};

namespace trace_format {
void append_number(std::string& line, long long number);
void append(std::string& line, const Quoted& text);
void append(std::string& line, ColourArg colour);

template <typename T>
void append(std::string& line, const T& value) {
  static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "a trace argument is a number");
  append_number(line, static_cast<long long>(value));
}
}  // namespace trace_format

// One line: `name`, then each argument after a space, formatted by its type.
template <typename... Args>
void trace_call(const char* name, const Args&... args) {
  if (!tracing()) return;
  std::string line = name;
  ((line += ' ', trace_format::append(line, args)), ...);
  trace_line(std::move(line));
}

// Lines of the paint that is running or, between paints, of the last one.
// begin_paint starts a fresh record.
const std::vector<std::string>& paint_trace();
void trace_start_paint();

}  // namespace plat
