#include "app/help.h"

namespace app {

const char kHelpCaption[] = "Kestrate X - How to play";

const char kHelpText[] =
    "Pick a map on the menu (the five violet squares). Maps differ in their starting pieces and "
    "in rocks (black squares with a grey border), which block cells and jumps.\n"
    "\n"
    "The player to move clicks one of their pieces: it gets a yellow border and its legal "
    "targets a yellow frame. Click a target to move:\n"
    "- a step to any of the eight cells around the piece copies it (the piece stays where it "
    "was, too);\n"
    "- a jump two cells along its row or column, over anything but a rock, moves it.\n"
    "\n"
    "Every opposing piece next to the cell you arrive at changes to your colour. Then the other "
    "player moves.\n"
    "A player who cannot move gives one empty cell to the other player on every repaint.\n"
    "The game ends when the player to move has no pieces left, or when the board is full. More "
    "pieces wins; equal counts go to Red.\n"
    "New (right of the board) goes back to the menu at any time; Quit ends the program.\n"
    "\n"
    "Keys:\n"
    "- the arrows show a cyan frame and move it; Enter or Space clicks where it is;\n"
    "- a right click, the Menu key or Shift+F10 opens the menu: the opponent, the computer's "
    "level, full screen, this help, Quit;\n"
    "- F1 shows this help; F11 switches full screen on and off.";

}  // namespace app
