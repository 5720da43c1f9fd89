// The game's fixed pixel layout: the board and its cells, the New and Quit
// buttons, the menu's field and its map squares. Plain values and constexpr
// functions with no game state, so that a layer above the game (a keyboard
// cursor, a computer player) can find a cell or a button without the globals.
//
// Pixels are client-area pixels, y downward. A Box is a rectangle in the
// framework's convention: it covers left to right - 1 and top to bottom - 1.
#pragma once

namespace geometry {

struct Point {
  int x, y;
};

constexpr bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }
constexpr bool operator!=(Point a, Point b) { return !(a == b); }

struct Box {
  int left, top, right, bottom;
};

constexpr bool Contains(Box b, int x, int y) {
  return x >= b.left && x < b.right && y >= b.top && y < b.bottom;
}

// The middle of a box, rounded toward its top left.
constexpr Point Centre(Box b) { return {(b.left + b.right) / 2, (b.top + b.bottom) / 2}; }

// The game's picture: everything either screen draws lies within it, from the
// top-left corner of the client area. A larger window is white beyond it.
constexpr int kPictureWidth = 690;
constexpr int kPictureHeight = 600;

// ---------------------------------------------------------------------------
// The board: 8 by 8 cells of 40 pixels, its grid lines at 50 + 40k.

constexpr int kCells = 8;
constexpr int kBoardOrigin = 50;  // x and y of the board's top-left corner
constexpr int kCellSize = 40;
constexpr int kBoardEnd = kBoardOrigin + kCells * kCellSize;  // the right and bottom grid lines

constexpr bool OnBoard(int c, int r) { return c >= 1 && c <= kCells && r >= 1 && r <= kCells; }

// The grid line left of column n, or above row n; n = kCells + 1 gives the
// right or bottom line of the board.
constexpr int GridLine(int n) { return kBoardOrigin + (n - 1) * kCellSize; }

// Turns a pixel into a column or row number: the 39 pixels left of or above
// the board still count as 1, because the division truncates toward zero.
constexpr int GridIndex(int p) { return (p - kBoardOrigin) / kCellSize + 1; }

// Cell (c, r) from its left and top grid line up to the next ones: the pixels
// whose grid indexes are c and r.
constexpr Box CellBox(int c, int r) {
  return {GridLine(c), GridLine(r), GridLine(c + 1), GridLine(r + 1)};
}

// What a cell's drawing covers: the cell less its left and top grid line, so
// that the grid stays visible around every cell.
constexpr Box CellInterior(int c, int r) {
  return {GridLine(c) + 1, GridLine(r) + 1, GridLine(c + 1), GridLine(r + 1)};
}

constexpr Point CellCentre(int c, int r) { return Centre(CellBox(c, r)); }

// The boxes and the grid index agree on every cell the game tests, the
// buttons' columns and rows included.
constexpr bool BoxesMatchGridIndex() {
  for (int n = 1; n <= 13; n++)
    if (GridIndex(GridLine(n)) != n || GridIndex(GridLine(n + 1) - 1) != n) return false;
  return true;
}
static_assert(BoxesMatchGridIndex(), "cell boxes and grid index disagree");

// ---------------------------------------------------------------------------
// The New and Quit buttons, right of the board.

// A button's area is two cells of the grid carried on past the board (columns
// 12 and 13), which is where a click counts: New on row 8, Quit on row 9. The
// frame drawn round it leaves out the area's left column and top row of
// pixels, which a click still hits.
struct Button {
  Box area;     // where a click counts
  Box frame;    // the frame drawn round the label
  Point label;  // the start of the label's baseline
};

constexpr Button ButtonOnRow(int row, Point label) {
  return {{GridLine(12), GridLine(row), GridLine(14), GridLine(row + 1)},
          {GridLine(12) + 1, GridLine(row) + 1, GridLine(14), GridLine(row + 1)},
          label};
}

constexpr Button kNewButton = ButtonOnRow(8, {505, 360});
constexpr Button kQuitButton = ButtonOnRow(9, {505, 400});

// The first drawing of the menu frames its Quit label narrower than every
// later screen does; the area is the same.
constexpr Box kMenuQuitFrame = {500, 371, 556, 410};

// Right of the board, below the scores and clear of every control: on the
// board screen a click there is the game's click outside the board.
constexpr Point kOutsideBoard = {600, 500};
static_assert(!OnBoard(GridIndex(kOutsideBoard.x), GridIndex(kOutsideBoard.y)) &&
                  !Contains(kNewButton.area, kOutsideBoard.x, kOutsideBoard.y) &&
                  !Contains(kQuitButton.area, kOutsideBoard.x, kOutsideBoard.y) &&
                  kOutsideBoard.x < kPictureWidth && kOutsideBoard.y < kPictureHeight,
              "the click outside the board hits a cell or a button");

// ---------------------------------------------------------------------------
// The menu: a black field and the five map squares on it.

constexpr Box kMenuField = {1, 1, kPictureWidth, kPictureHeight};

struct MapSquare {
  int map;      // the layout it chooses
  Box square;   // the square as drawn
  Point label;  // the start of its number's baseline
};

constexpr MapSquare kMapSquares[] = {
    {1, {200, 100, 250, 150}, {215, 135}}, {2, {300, 100, 350, 150}, {315, 135}},
    {3, {400, 100, 450, 150}, {415, 135}}, {4, {200, 200, 250, 250}, {215, 235}},
    {5, {300, 200, 350, 250}, {315, 235}},
};

// Where a click chooses the square's map: the square and its right and bottom
// edge (x = right, y = bottom), which the drawn square leaves out.
constexpr Box HitArea(const MapSquare& s) {
  return {s.square.left, s.square.top, s.square.right + 1, s.square.bottom + 1};
}

}  // namespace geometry
