// The browser page's seat at a table online: web/online.js reads the link
// (#game=ID&key=KEY, or the seat the page's storage kept), holds the
// WebSocket and shows the seat's status beside the game; the program plays
// the seat (player/online_seat.h).
#pragma once

#include <memory>

#include "player/online_seat.h"

namespace player {

// The seat the page asks for, not yet installed; null when it asks for none
// (the page plays as without a server).
std::unique_ptr<OnlineSeat> make_page_seat();

}  // namespace player
