#include "platform/display_scale.h"

#include <cstdlib>

namespace plat {
namespace {

int g_forced = -1;  // -1: not set by a call

// "N" with N a factor that can be forced, else -1.
int parse_factor(const char* text) {
  if (!text || !*text) return -1;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value < 0 || value > kLargestForcedScale) return -1;
  return static_cast<int>(value);
}

}  // namespace

bool force_display_scale(int factor) {
  if (factor < 0 || factor > kLargestForcedScale) return false;
  g_forced = factor;
  return true;
}

int forced_display_scale() {
  if (g_forced >= 0) return g_forced;
  const int from_environment = parse_factor(std::getenv("KESTRATE_SCALE"));
  return from_environment > 0 ? from_environment : 0;
}

}  // namespace plat
