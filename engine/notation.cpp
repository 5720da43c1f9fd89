// Cell and move names of the line protocol ("5,4", "3,3-5,3") and the board as
// text rows.
#include <string>
#include <vector>

#include "engine/bitboard.h"
#include "engine/engine.h"
#include "engine/rules_inline.h"

namespace engine {

namespace {

const char* side_name(Side s) { return s == Side::Red ? "red" : "blue"; }

// "c,r" with c and r single digits 1..8; the cell index, or -1.
int read_cell(const std::string& text) {
  // The length test comes first, so text[2] exists and a longer text such as 10,4 is refused.
  if (text.size() != 3 || text[1] != ',') return -1;
  const int c = text[0] - '0';
  const int r = text[2] - '0';
  if (c < 1 || c > 8 || r < 1 || r > 8) return -1;
  return cell(c, r);
}

// Returns false so that a caller can report and leave in one statement; a null error drops the
// message.
bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

std::string cell_name(int cell) {
  return std::to_string(column_of(cell)) + "," + std::to_string(row_of(cell));
}

std::string move_name(const Move& m) {
  if (m.none()) return "none";
  // A step is named by its target alone: the piece it copies stays put, so any source gives the
  // same board.
  return m.jump ? cell_name(m.from) + "-" + cell_name(m.to) : cell_name(m.to);
}

bool parse_move(const Position& p, const std::string& text, Move* m, std::string* error) {
  const std::size_t dash = text.find('-');
  const std::string first = text.substr(0, dash);
  const int a = read_cell(first);
  const int b = dash == std::string::npos ? -1 : read_cell(text.substr(dash + 1));
  if (a < 0 || (dash != std::string::npos && b < 0))
    return fail(error, "'" + text + "' is not a move (a step is c,r and a jump c,r-c,r, 1 to 8)");
  // Tested after the syntax, so malformed text gets its own message even when the side is blocked.
  if (!has_move(p)) return fail(error, std::string(side_name(p.to_move)) + " has no move");

  const int from = dash == std::string::npos ? -1 : a;
  const int to = dash == std::string::npos ? a : b;
  for (const Move& legal : legal_moves(p)) {
    if (legal.to != to) continue;
    // A bare cell matches only a step, even where a jump could land there too.
    if (from < 0 && !legal.jump) {
      *m = legal;
      return true;
    }
    // A jump must match at both ends, since 3,3-5,3 and 7,3-5,3 land on the same cell but vacate
    // different ones.
    if (from == legal.from && legal.jump) {
      *m = legal;
      return true;
    }
  }
  // A step may also be written with the piece it copies.
  if (from >= 0 && (bits::kAround[to] & bits::bit(from) & mover(p)) &&
      (bits::bit(to) & empty_cells(p))) {
    *m = Move{from, to, false};
    return true;
  }
  return fail(error, text + " is not a legal move for " + side_name(p.to_move));
}

std::vector<std::string> board_rows(const Position& p) {
  std::vector<std::string> rows;
  // The first string is row 1, holding cells 1,1 to 8,1 from left to right.
  for (int r = 1; r <= 8; r++) {
    std::string row;
    for (int c = 1; c <= 8; c++) {
      const bits::Board b = bits::bit(cell(c, r));
      row += (p.red & b) ? 'R' : (p.blue & b) ? 'B' : (p.rocks & b) ? '#' : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace engine
