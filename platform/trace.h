// An optional record of the platform calls made during each paint, for tests
// that must see what pixels cannot tell (which face a label used, the order of
// state changes). Off unless a test turns it on; costs one test when off.
//
// A line is the operation's name and its arguments, separated by single
// spaces: numbers in decimal, colours as 0x%06X, texts in double quotes, e.g.
//   create_font 30 0 0 0 400 0 0 0 0 0 0 2 34 "Arial"
//   text_out 0 0 "Quit"
#pragma once

#include <string>
#include <vector>

namespace plat {

bool tracing();
void set_tracing(bool on);
void trace_line(std::string line);

// Lines of the paint that is running or, between paints, of the last one.
// begin_paint starts a fresh record.
const std::vector<std::string>& paint_trace();
void trace_start_paint();

}  // namespace plat
