/*
 * Keeps one process-wide list of trace lines, which grows only while the switch is on and is
 * emptied as each paint begins.
 */
#include "platform/trace.h"

#include <cstdio>

#include "platform/colour.h"

namespace plat {
namespace {
bool g_tracing = false;
std::vector<std::string> g_lines;
}  // namespace

bool tracing() { return g_tracing; }
void set_tracing(bool on) { g_tracing = on; }

void trace_line(std::string line) {
  if (g_tracing) g_lines.push_back(std::move(line));
}

// The reference is to the live list, so a caller keeping lines past the next begin_paint must copy
// them.
const std::vector<std::string>& paint_trace() { return g_lines; }
void trace_start_paint() { g_lines.clear(); }

namespace trace_format {

void append_number(std::string& line, long long number) { line += std::to_string(number); }

void append(std::string& line, const Quoted& text) {
  line += '"';
  line += text.text;
  line += '"';
}

void append(std::string& line, ColourArg colour) {
  // Even eight hex digits fit: with "0x" and the terminator they take 11 bytes.
  char text[16];
  std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(rgb(colour.colour)));
  line += text;
}

}  // namespace trace_format
}  // namespace plat
