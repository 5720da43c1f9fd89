// The application object that the framework drives. Every application of the
// framework has this class: the framework calls its four operations, and the
// application defines them together with the one object GUI.
#pragma once

#include "support/STRING.h"

class GuiClass {
 public:
  GuiClass();
  String Title();                    // the window caption, asked for once
  void GuiMouseClick(int x, int y);  // a left-button release, client coordinates
  void GuiPaint();                   // one paint pass

  int LastX;  // the last recorded click
  int LastY;
  int NumClicks;  // recorded clicks, counted
};

extern GuiClass GUI;

// The program's globals are built in this order across files, and torn down
// in the reverse order: the game's board and overlay, the game object, then
// the framework's drawing state.
#define KX_BUILT_FIRST __attribute__((init_priority(1001)))
#define KX_BUILT_SECOND __attribute__((init_priority(1002)))
#define KX_BUILT_THIRD __attribute__((init_priority(1003)))
