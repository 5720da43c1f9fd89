// The steps of one paint pass, in the files that hold them. GuiPaint
// (game/GAME.cpp) calls them in the pass's fixed order; each reads and writes
// the globals of game/GAME.h.
#pragma once

// Turns a pixel into a column or row number: the 39 pixels left of or above
// the board still count as 1, because the division truncates toward zero.
inline int GridIndex(int p) { return (p - 50) / 40 + 1; }

inline int OtherPlayer(int player) { return player == 4 ? 1 : 4; }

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
