// Keyboard play: the arrow keys move a cursor over the screen's stops (cells,
// map squares, New, Quit) and Enter or Space clicks at it, through the same
// input path as the mouse. The cursor is a frame the presentation draws over
// the game's picture; it shows once a key has been pressed and hides on the
// next mouse move. Installing it changes nothing until a key is pressed.
#pragma once

namespace keyboard {

// Installs the cursor's input filter and idle observer on the platform.
void install();

}  // namespace keyboard
