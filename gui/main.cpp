// The process entry point: the framework's WinMain does the rest.

#include "gui/GUI_BOT.h"
#include "platform/platform.h"

int main() {
  plat::install_fatal_ends();
  // One instance per process, none before it; the command line is not used.
  return WinMain(1, 0, "", plat::kShowNormal);
}
