// The game with its opponent and what the program puts around it, for the
// build's screen: the desktop (play_desktop.cpp: the menu, remembered
// settings, the window's title and full screen) or the page
// (play_page.cpp: the page's control of the opponent).
#pragma once

#include <string>

#include "app/options.h"

namespace app {

// The command line as the build reads it: strictly on the desktop; on the
// page, the address's parts at fault left out, and the page told of each.
CommandLine read_command_line(int argc, char** argv);

// Runs WinMain with the opponent the options (and, on the desktop, the
// remembered settings) choose; answers its exit code. `program` names the
// program in the lines it writes to standard error.
int play(const Options& options, const std::string& program);

}  // namespace app
