// The program's menu: a right click anywhere in the window, the Menu key or
// Shift+F10 opens it over the picture, drawn by the presentation as a panel
// (platform/overlay.h), never into the game's surface. The arrows, Enter and
// Escape work in it, a click outside closes it. F1 and F11 act without it.
// What its items do belongs to the program (app/); until that is given the
// menu stays shut and every key and click goes by untouched.
#pragma once

#include <functional>

#include "menu/choices.h"

namespace menu {

struct Actions {
  std::function<Choices()> choices;      // what the menu shows as chosen
  std::function<void(const Item&)> run;  // an item taken; on the loop thread, when idle
};

// Installs the menu's input filter and idle observer: before any other
// around the game, so that the keys it takes reach no one else.
void install();
void set_actions(Actions actions);

bool is_open();
// The item the selection is on; -1 for none.
int selected();

}  // namespace menu
