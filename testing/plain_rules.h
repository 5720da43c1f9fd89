// The rules written plainly over arrays, cell by cell, as the game states them:
// the reference the bitboard engine is checked against (perft tests) and
// measured beside (benchmarks). Deliberately simple; never used by the engine.
// Inline, so that the benchmark measures it as the compiler can best make it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace plain {

constexpr int kEmpty = 0, kRed = 1, kRock = 2, kBlue = 4;

struct Board {
  int xs[9][9] = {};  // xs[c][r], 1..8, as the game's board
  int whogo = kRed;
};

struct Move {
  int fc, fr, tc, tr;
  bool jump;
};

inline bool on_board(int c, int r) { return c >= 1 && c <= 8 && r >= 1 && r <= 8; }
inline int other(int who) { return who == kRed ? kBlue : kRed; }

// Rows as in the tests: row 1 first, '.' empty, 'R', 'B', '#'.
inline Board from_rows(const std::vector<std::string>& rows, int whogo) {
  Board b;
  b.whogo = whogo;
  for (int r = 1; r <= 8; r++)
    for (int c = 1; c <= 8; c++) {
      const char ch = rows.at(r - 1).at(c - 1);
      b.xs[c][r] = ch == 'R' ? kRed : ch == 'B' ? kBlue : ch == '#' ? kRock : kEmpty;
    }
  return b;
}

inline engine::Position to_position(const Board& b) {
  engine::Position p;
  for (int c = 1; c <= 8; c++)
    for (int r = 1; r <= 8; r++) {
      const std::uint64_t bit = std::uint64_t{1} << engine::cell(c, r);
      if (b.xs[c][r] == kRed) p.red |= bit;
      if (b.xs[c][r] == kBlue) p.blue |= bit;
      if (b.xs[c][r] == kRock) p.rocks |= bit;
    }
  p.to_move = b.whogo == kRed ? engine::Side::Red : engine::Side::Blue;
  return p;
}

// Every step target once (from the first piece found next to it), every jump.
inline std::vector<Move> moves(const Board& b) {
  std::vector<Move> out;
  bool step_seen[9][9] = {};
  for (int c = 1; c <= 8; c++)
    for (int r = 1; r <= 8; r++) {
      if (b.xs[c][r] != b.whogo) continue;
      for (int dc = -2; dc <= 2; dc++)
        for (int dr = -2; dr <= 2; dr++) {
          const int tc = c + dc, tr = r + dr;
          if (!on_board(tc, tr) || b.xs[tc][tr] != kEmpty) continue;
          const bool step = dc >= -1 && dc <= 1 && dr >= -1 && dr <= 1;
          const bool jump = (dc == 0) != (dr == 0) && (dc == 2 || dc == -2 || dr == 2 || dr == -2);
          if (step && !step_seen[tc][tr]) {
            step_seen[tc][tr] = true;
            out.push_back({c, r, tc, tr, false});
          }
          if (jump && b.xs[c + dc / 2][r + dr / 2] != kRock) out.push_back({c, r, tc, tr, true});
        }
    }
  return out;
}

inline Board play(const Board& b, const Move& m) {
  Board n = b;
  if (m.jump) n.xs[m.fc][m.fr] = kEmpty;
  n.xs[m.tc][m.tr] = b.whogo;
  for (int dc = -1; dc <= 1; dc++)
    for (int dr = -1; dr <= 1; dr++) {
      const int c = m.tc + dc, r = m.tr + dr;
      if (on_board(c, r) && n.xs[c][r] == other(b.whogo)) n.xs[c][r] = b.whogo;
    }
  n.whogo = other(b.whogo);
  return n;
}

// The last move of a sequence is counted, not played, as the engine does.
inline std::uint64_t perft(const Board& b, int depth) {
  if (depth == 0) return 1;
  if (depth == 1) return moves(b).size();
  std::uint64_t n = 0;
  for (const Move& m : moves(b)) n += perft(play(b, m), depth - 1);
  return n;
}

inline int count(const Board& b, int code) {
  int n = 0;
  for (int c = 1; c <= 8; c++)
    for (int r = 1; r <= 8; r++) n += b.xs[c][r] == code;
  return n;
}

}  // namespace plain
