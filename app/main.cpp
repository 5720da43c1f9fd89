// The process entry point: the command line, then the framework's WinMain.

#include "app/program.h"
#include "keyboard/keyboard.h"
#include "menu/menu.h"
#include "platform/platform.h"
#include "platform/standard_streams.h"

namespace {

// Installed before any of the program's globals is built (they come from
// priority 1001 on), so that a failed check even during their construction
// ends as every fatal end does: its line, its boxes, status 3.
struct FatalEnds {
  FatalEnds() {
    plat::open_standard_streams();
    plat::install_fatal_ends();
  }
};
FatalEnds fatal_ends __attribute__((init_priority(1000)));

}  // namespace

int main(int argc, char** argv) {
  // The menu first: the keys it takes while it shows reach no one else.
  menu::install();
  keyboard::install();
  return app::run_program(argc, argv);
}
