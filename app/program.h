// The kestrate program: its command line, then the game, with the computer
// as one of the players when asked for.
#pragma once

namespace app {

// What main returns: the game's exit code; 0 after --help or --version; 2
// after a command line that is wrong (its one line and the usage on standard
// error, no window opened).
int run_program(int argc, char** argv);

}  // namespace app
