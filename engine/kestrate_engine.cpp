// kestrate-engine: the engine behind a line protocol on standard input and
// output, for scripts and for trying the engine by hand.
#include <iostream>

#include "engine/protocol.h"

int main() {
  std::ios::sync_with_stdio(false);
  return engine::run_protocol(std::cin, std::cout);
}
