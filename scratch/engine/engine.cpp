// SCRATCH stand-in.
#include "engine/engine.h"
#include <chrono>
#include <thread>
namespace engine {
// Lists and applies moves on an 8 by 8 board of bit sets, where a cell is column + 8 * row, both
// from 0. play() does not check legality, so its move should come from legal_moves(). The search
// polls its stop flag about every 10 ms for 20 rounds, then returns the first listed move, or a
// none move if the list is empty.
std::vector<Move> legal_moves(const Position& p) {
  const std::uint64_t own = p.to_move == Side::Red ? p.red : p.blue;
  const std::uint64_t full = p.red | p.blue | p.rocks;
  std::vector<Move> out;
  // A step keeps its origin, so steps into one cell from different pieces give the same position
  // and one is enough. Jumps empty their origin and are all kept.
  bool step_seen[64] = {};
  for (int from = 0; from < 64; ++from) {
    if (!(own >> from & 1)) continue;
    int c = from % 8, r = from / 8;
    for (int dc = -2; dc <= 2; ++dc) for (int dr = -2; dr <= 2; ++dr) {
      int ac = dc < 0 ? -dc : dc, ar = dr < 0 ? -dr : dr;
      bool step = ac <= 1 && ar <= 1 && (ac || ar);
      bool jump = (ac == 2 && ar == 0) || (ac == 0 && ar == 2);
      if (!step && !jump) continue;
      int tc = c + dc, tr = r + dr;
      if (tc < 0 || tc > 7 || tr < 0 || tr > 7) continue;
      int to = tc + 8 * tr;
      if (full >> to & 1) continue;
      // Only a rock in the middle blocks a jump; pieces of either side do not. From 0 to 16 the
      // middle is 8.
      if (jump) { int mid = (c + dc / 2) + 8 * (r + dr / 2); if (p.rocks >> mid & 1) continue; out.push_back({from, to, true}); }
      else if (!step_seen[to]) { step_seen[to] = true; out.push_back({from, to, false}); }
    }
  }
  return out;
}
Position play(const Position& p, const Move& m) {
  Position q = p;
  std::uint64_t& own = q.to_move == Side::Red ? q.red : q.blue;
  std::uint64_t& opp = q.to_move == Side::Red ? q.blue : q.red;
  if (m.jump) own &= ~(1ull << m.from);
  own |= 1ull << m.to;
  int c = m.to % 8, r = m.to / 8;
  for (int dc = -1; dc <= 1; ++dc) for (int dr = -1; dr <= 1; ++dr) {
    int tc = c + dc, tr = r + dr;
    if (tc < 0 || tc > 7 || tr < 0 || tr > 7) continue;
    std::uint64_t b = 1ull << (tc + 8 * tr);
    // Enemy pieces next to the target change sides.
    if (opp & b) { opp &= ~b; own |= b; }
  }
  q.to_move = other(q.to_move);
  return q;
}
Limits limits_for_level(int level) { Limits l; l.depth = level; return l; }
SearchResult Searcher::think(const Position& p, const Limits&, const std::atomic<bool>* stop) {
  for (int i = 0; i < 20 && !(stop && *stop); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  SearchResult r; auto moves = legal_moves(p); if (!moves.empty()) r.best = moves[0]; return r;
}
}
