// The stops of the two screens and the arrow keys' walk between them.
#include "keyboard/cursor.h"

namespace keyboard {
namespace {

using geometry::kCells;

Stop stop_on(const geometry::Box& frame) { return {frame, geometry::Centre(frame)}; }

std::vector<Stop> menu_stops() {
  std::vector<Stop> s;
  for (const auto& square : geometry::kMapSquares) s.push_back(stop_on(square.square));
  s.push_back(stop_on(geometry::kQuitButton.area));
  return s;
}

std::vector<Stop> board_stops() {
  std::vector<Stop> s;
  for (int r = 1; r <= kCells; ++r)
    for (int c = 1; c <= kCells; ++c) s.push_back(stop_on(geometry::CellBox(c, r)));
  s.push_back(stop_on(geometry::kNewButton.area));
  s.push_back(stop_on(geometry::kQuitButton.area));
  return s;
}

// The menu's squares stand in two rows (1 2 3 over 4 5) with Quit at the
// lower right: each stop's neighbour to the left, right, above and below.
constexpr int kQuit = 5;
// clang-format off
constexpr int kMenuWalk[6][4] = {
    //          left   right  up  down
    /* map 1 */ {0,     1,     0,  3},
    /* map 2 */ {0,     2,     1,  4},
    /* map 3 */ {1,     2,     2,  kQuit},
    /* map 4 */ {3,     4,     0,  3},
    /* map 5 */ {3,     kQuit, 1,  4},
    /* Quit  */ {4,     kQuit, 2,  kQuit},
};
// clang-format on

int board_walk(int from, Direction d, int last_cell) {
  if (from == kBoardNew || from == kBoardQuit) {
    switch (d) {
      case Direction::Left:
        return last_cell >= 0 ? last_cell : cell_stop(kCells, kCells);
      case Direction::Up:
        return kBoardNew;
      case Direction::Down:
        return kBoardQuit;
      case Direction::Right:
        return from;
    }
  }
  const int c = from % kCells + 1, r = from / kCells + 1;
  switch (d) {
    case Direction::Left:
      return c > 1 ? cell_stop(c - 1, r) : from;
    case Direction::Right:
      return c < kCells ? cell_stop(c + 1, r) : kBoardNew;
    case Direction::Up:
      return r > 1 ? cell_stop(c, r - 1) : from;
    case Direction::Down:
      return r < kCells ? cell_stop(c, r + 1) : from;
  }
  return from;
}

}  // namespace

const std::vector<Stop>& stops(Screen screen) {
  static const std::vector<Stop> menu = menu_stops();
  static const std::vector<Stop> board = board_stops();
  return screen == Screen::Menu ? menu : board;
}

int first_stop(Screen) { return 0; }

int next_stop(Screen screen, int from, Direction direction, int last_cell) {
  const int count = static_cast<int>(stops(screen).size());
  if (from < 0 || from >= count) return first_stop(screen);
  if (screen == Screen::Menu) return kMenuWalk[from][static_cast<int>(direction)];
  return board_walk(from, direction, last_cell);
}

}  // namespace keyboard
