// The transposition table of one Searcher, and the position key it is indexed by.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/engine.h"
#include "engine/random.h"

namespace engine {

// A key from the three words and the side to move. Mixing whole words keeps
// the key cheap without incremental updates; a clash is harmless, since a
// move from the table is only ever tried among the position's own moves.
inline std::uint64_t position_key(const Position& p) {
  std::uint64_t h = mix(p.red + kRandomStep);
  h = mix(h ^ p.blue);
  h = mix(h ^ p.rocks);
  return p.to_move == Side::Red ? h : ~h;
}

// Win scores count plies from the root; the table holds them from the node,
// so that an entry means the same wherever it is found.
inline int to_table(int score, int ply) {
  if (score >= kProven) return score + ply;
  if (score <= -(kProven)) return score - ply;
  return score;
}
inline int from_table(int score, int ply) {
  if (score >= kProven) return score - ply;
  if (score <= -(kProven)) return score + ply;
  return score;
}

class Table {
 public:
  enum Bound : std::uint8_t { kExact, kLower, kUpper };
  struct Entry {
    std::uint64_t key = 0;
    std::int32_t score = 0;
    std::uint16_t packed = 0xFFFF;  // from, to and the jump flag; all ones: no move
    std::int8_t depth = -1;
    Bound bound = kExact;
    Move move() const {
      if (packed == 0xFFFF) return Move{};
      return Move{packed & 63, (packed >> 6) & 63, (packed >> 12) != 0};
    }
  };

  explicit Table(std::size_t megabytes) {
    std::size_t n = 1;
    while (n * 2 * sizeof(Entry) <= megabytes * 1024 * 1024) n *= 2;
    entries_.resize(n);
    mask_ = n - 1;
  }

  const Entry* find(std::uint64_t key) const {
    const Entry& e = entries_[key & mask_];
    return e.key == key && e.depth >= 0 ? &e : nullptr;
  }

  // A deeper entry of the same position is kept; any other is replaced.
  void store(std::uint64_t key, int depth, int score, Bound bound, const Move& m) {
    Entry& e = entries_[key & mask_];
    if (e.key == key && e.depth > depth) return;
    e.key = key;
    e.score = score;
    e.depth = static_cast<std::int8_t>(depth);
    e.bound = bound;
    e.packed = m.none() ? 0xFFFF
                        : static_cast<std::uint16_t>(m.from | (m.to << 6) | (m.jump ? 1 << 12 : 0));
  }

  void clear() { std::fill(entries_.begin(), entries_.end(), Entry{}); }

 private:
  std::vector<Entry> entries_;
  std::size_t mask_ = 0;
};

}  // namespace engine
