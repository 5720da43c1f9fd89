// What the desktop shows around the game's window, outside its picture: the
// title the window system draws, and the clipboard. For what sits around the
// game (online play); the game and the framework never call them. On the
// loop thread.
#pragma once

#include <string>

namespace plat {

// The open window's title; the next window opened keeps its own caption.
void set_window_title(const std::string& title);

// Offers `text` on the desktop's clipboard; false where there is none.
bool set_clipboard_text(const std::string& text);

}  // namespace plat
