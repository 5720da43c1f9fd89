// The desktop's clipboard, for what sits around the game (online play's
// invite); the game and the framework never use it. On the loop thread.
#pragma once

#include <string>

namespace plat {

// Offers `text` on the clipboard; false where there is none.
bool set_clipboard_text(const std::string& text);

}  // namespace plat
