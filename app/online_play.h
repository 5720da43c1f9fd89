// Online play from the command line: --host makes a table on a server and
// plays its host's seat; --online (or a kestrate: link) plays the seat of a
// link. The seat is player::OnlineSeat; its socket is net::SocketClient, on a
// thread of its own; what the desktop shows around the game (the title, the
// clipboard) says where the table stands.
#pragma once

#include <string>

#include "app/options.h"

namespace app {

// Runs the game online; answers the process's exit code. `program` names
// the program in error lines.
int play_online(const Options& options, const std::string& program);

}  // namespace app
