// The rules and the keys, as the program's Help (F1) shows them in a box:
// the README's "How to play" in the box's plain lines.
#pragma once

namespace app {

extern const char kHelpCaption[];
extern const char kHelpText[];

}  // namespace app
