// SCRATCH stand-in until the real engine lands: legal moves, first-move "search".
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>
namespace engine {
// The board is three 64-bit sets, one bit per cell, plus the side to move; the functions here take
// a position by const reference and give their result as a new value.
enum class Side { Red, Blue };
inline Side other(Side s) { return s == Side::Red ? Side::Blue : Side::Red; }
// Takes column and row from 1: cell(1, 1) is 0, cell(3, 2) is 2 + 8 = 10 and cell(8, 8) is 63.
constexpr int cell(int c, int r) { return (c - 1) + 8 * (r - 1); }
struct Position { std::uint64_t red = 0, blue = 0, rocks = 0; Side to_move = Side::Red; };
inline bool operator==(const Position& a, const Position& b) { return a.red == b.red && a.blue == b.blue && a.rocks == b.rocks && a.to_move == b.to_move; }
struct Move {
  int from = -1; int to = -1; bool jump = false;
  bool none() const { return to < 0; }
  // Steps to the same cell are equal whatever their origin, since the outcome is the same; jumps
  // must also share it.
  friend bool operator==(const Move& a, const Move& b) { return a.to == b.to && a.jump == b.jump && (!a.jump || a.from == b.from); }
};
std::vector<Move> legal_moves(const Position& p);
Position play(const Position& p, const Move& m);
struct Limits { int depth = 64; int movetime_ms = 1000; int randomness = 0; std::uint64_t seed = 0; };
Limits limits_for_level(int level);
struct SearchResult { Move best; int score = 0; int depth = 0; std::uint64_t nodes = 0; };
class Searcher {
 public:
  explicit Searcher(std::size_t table_megabytes = 16) { (void)table_megabytes; }
  SearchResult think(const Position& p, const Limits& limits, const std::atomic<bool>* stop = nullptr);
};
}
