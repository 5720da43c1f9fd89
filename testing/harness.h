// Runs whole programs of the game on the headless backend and reads back what
// they left: the globals, the pixels at the game's own coordinates, and the
// trace of the last paint.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "testing/fresh_program.h"  // ClickCell

namespace kxtest {

// One step of a run: called when the program is idle after a pass; it checks
// what that pass left and posts the next input (or changes the globals).
using Step = std::function<void()>;

// Puts the backend, the game's globals, GUI and gui_out back to their values
// at program start, and turns tracing on.
void ResetProgram();

// Resets, then runs WinMain; after the last step the window is closed.
// Returns WinMain's exit code.
int RunProgram(const std::vector<Step>& steps);

// Input.
void Click(int x, int y);
void Repaint();                // the whole window uncovered
void ClickMapSquare(int map);  // inside the menu's square of that map

// The board as 8 text rows, row 1 first, one character per column:
// '.' empty, 'R' red, 'B' blue, '#' rock.
std::vector<std::string> Board();
void SetBoard(const std::vector<std::string>& rows);
// The overlay the same way: '.' none, 'S' selected, 'T' target.
std::vector<std::string> Overlay();

// What the screen shows in each cell, read from pixels at the cell's border
// and middle: '.' white, 'R' / 'B' solid piece, 'r' / 'b' selected piece
// (yellow border), 'T' hollow yellow frame, '#' rock (grey border, black
// inside), '?' anything else.
std::vector<std::string> ScreenCells(const plat::Surface& s);
std::vector<std::string> ScreenCells();  // of the current surface

plat::Colour Pixel(int x, int y);
// How many pixels of `colour` lie in the box x1..x2-1, y1..y2-1.
int CountColour(const plat::Surface& s, int x1, int y1, int x2, int y2, plat::Colour colour);
int CountColour(int x1, int y1, int x2, int y2, plat::Colour colour);

// Every surface put on screen since the last call of TakePresents (the end of
// each paint, and the moment before each counted pause).
std::vector<plat::Surface> TakePresents();

// From the trace of the last paint: the texts drawn, in order; the face of
// the font each was drawn in; and the drawing position it started at.
std::vector<std::string> DrawnTexts();
std::string FaceOf(const std::string& text);  // "" when not drawn
int StartXOf(const std::string& text);        // -1 when not drawn

}  // namespace kxtest
