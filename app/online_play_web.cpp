// In the browser the page plays online itself (web/online.js); the program's
// command line has no online play there.

#include <cstdio>

#include "app/online_play.h"

namespace app {

int play_online(const Options& /*options*/, const std::string& program) {
  std::fprintf(stderr, "%s: online play in the browser is the page's\n", program.c_str());
  return 2;
}

}  // namespace app
