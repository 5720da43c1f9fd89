// Bit tricks over one 64-bit word per colour: bit (c - 1) + 8 (r - 1) is cell
// (c, r), so a shift by 1 moves along a row and a shift by 8 along a column.
#pragma once

#include <array>
#include <cstdint>

namespace engine::bits {

using Board = std::uint64_t;

constexpr Board kAll = ~Board{0};
constexpr Board kColumn1 = 0x0101010101010101ULL;
constexpr Board kColumn8 = kColumn1 << 7;
constexpr Board kNotColumn1 = ~kColumn1;
constexpr Board kNotColumn8 = ~kColumn8;

inline int count(Board b) { return __builtin_popcountll(b); }
inline int lowest(Board b) { return __builtin_ctzll(b); }
constexpr Board bit(int cell) { return Board{1} << cell; }

// One cell toward higher or lower columns and rows; what leaves the board is dropped.
constexpr Board east(Board b) { return (b << 1) & kNotColumn1; }
constexpr Board west(Board b) { return (b >> 1) & kNotColumn8; }
constexpr Board south(Board b) { return b << 8; }
constexpr Board north(Board b) { return b >> 8; }

// The cells around the cells of b, diagonals included; b's own cells left out.
constexpr Board around(Board b) {
  Board row = b | east(b) | west(b);
  return (row | south(row) | north(row)) & ~b;
}
// The eight (fewer at an edge) cells around each cell.
constexpr std::array<Board, 64> kAround = [] {
  std::array<Board, 64> t{};
  for (int i = 0; i < 64; i++) t[i] = around(bit(i));
  return t;
}();

// Jump targets in one direction: two cells on, over a cell that is no rock.
template <Board (*Shift)(Board)>
constexpr Board jumps(Board own, Board rocks, Board empty) {
  return Shift(Shift(own) & ~rocks) & empty;
}

}  // namespace engine::bits
