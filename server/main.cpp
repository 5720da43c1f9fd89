// kestrate-server: the program's entry point.
#include <cstdio>

int main() {
  std::fputs("kestrate-server: not built yet\n", stderr);
  return 1;
}
