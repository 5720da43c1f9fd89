// The steps of one paint pass, in the files that hold them. GuiPaint
// (game/GAME.cpp) calls them in the pass's fixed order; each reads and writes
// the globals of game/GAME.h.
#pragma once

#include "game/GAME.h"

inline int OtherPlayer(int player) { return player == kBlue ? kRed : kBlue; }

// game/SCREENS.cpp
void Wipe();
void DrawMenu();
void RedrawMenu();
void DrawButtons();
void DrawGrid();
void DrawCells();
void DrawLogo();

// game/RULES.cpp
void PlaceLayout();
void HandleBoardClick(int lastX, int lastY, int* i, int* ii);
void SelectAndMark(int i, int ii);

// game/CHECK.cpp
void FillForBlockedPlayer();

// game/SCORES.cpp
void DrawScores(int* red, int* blue);
int EndChecks(int red, int blue);
void DrawTurnLine(int end);
void EndWipe();
