#include "platform/trace.h"

#include <utility>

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

const std::vector<std::string>& paint_trace() { return g_lines; }
void trace_start_paint() { g_lines.clear(); }

}  // namespace plat
