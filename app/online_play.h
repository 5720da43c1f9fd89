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

// The menu's "Play a friend online", on the loop thread: after a yes, the
// table is made on the server KESTRATE_SERVER names (else the default) off
// the loop thread, and the program starts again as its host's seat
// (/proc/self/exe, fixed arguments). A failure is one line and a box, and the
// game plays on.
void host_from_menu(const std::string& program);

// WinMain for an online run, framed as the desktop frames every run
// (play_desktop.cpp): the remembered full screen, the program menu with
// what makes sense online.
int play_window_online(const Options& options, const std::string& program);

}  // namespace app
