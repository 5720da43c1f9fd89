// kestrate-tournament: the engine's strength, measured. Each level plays the
// level below it and a greedy player (the move that gains the most pieces at
// once), on all five maps with both colours, games in parallel; the table
// gives each pairing's score with a 95 % interval.
//
// A game ends by the game's own rule, or after --cap plies (jumps can go back
// and forth for ever): then the side with more pieces wins and equal counts
// are a draw, worth half a game to each.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/random.h"
#include "support/NUMBER.h"
#include "tools/engine_match.h"

namespace {

using engine::next_random;
using engine::Position;
using engine::Side;

constexpr int kGreedy = 0;  // a player number beside the levels 1..5

struct Options {
  int games = 100;  // per pairing, spread evenly over the maps and colours
  int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  int cap = 400;
  std::uint64_t seed = 1;
  int level = 0;  // only this level's pairings; 0: all
};

struct Pairing {
  int player, opponent;  // the player's score is reported
  double required;       // the share of the points it must reach
};

struct Game {
  int pairing, map;
  Side player_side;
  std::uint64_t seed;
};

struct Result {
  double points = 0;  // the player's: 1 a win, 0.5 a draw at the cap
  int plies = 0;
  bool capped = false;
};

// Think times per player, for the table's last lines.
struct Times {
  std::mutex lock;
  double total[engine::kLevels + 1] = {};
  double longest[engine::kLevels + 1] = {};
  long moves[engine::kLevels + 1] = {};
  void add(int player, double seconds) {
    std::lock_guard<std::mutex> hold(lock);
    total[player] += seconds;
    longest[player] = std::max(longest[player], seconds);
    moves[player]++;
  }
};

int pieces(const Position& p, Side s) {
  return __builtin_popcountll(s == Side::Red ? p.red : p.blue);
}

// The move that gains the most pieces now (a step adds one, every turned
// piece one); ties at random.
engine::Move greedy_move(const Position& p, std::uint64_t& random) {
  engine::Move best;
  int best_gain = -1, ties = 0;
  for (const engine::Move& m : engine::legal_moves(p)) {
    const int gain = pieces(engine::play(p, m), p.to_move) - pieces(p, p.to_move);
    if (gain > best_gain) {
      best_gain = gain;
      best = m;
      ties = 1;
    } else if (gain == best_gain && next_random(random) % ++ties == 0) {
      best = m;
    }
  }
  return best;
}

Result play_game(const Game& g, const Pairing& pairing, const Options& o, Times& times) {
  Position p = engine::start_position(g.map, Side::Red);
  engine::Searcher searchers[2];
  std::vector<Position> earlier;
  std::uint64_t random = g.seed;
  Result r;
  while (engine::outcome(p) == engine::Outcome::Ongoing) {
    if (r.plies >= o.cap) {
      r.capped = true;
      const int mine = pieces(p, g.player_side), theirs = pieces(p, engine::other(g.player_side));
      r.points = mine > theirs ? 1 : mine == theirs ? 0.5 : 0;
      return r;
    }
    const bool players_turn = p.to_move == g.player_side;
    const int who = players_turn ? pairing.player : pairing.opponent;
    const auto started = std::chrono::steady_clock::now();
    engine::Move m;
    if (who == kGreedy) {
      m = greedy_move(p, random);
    } else {
      engine::Searcher& s = searchers[players_turn ? 0 : 1];
      s.set_history(earlier);
      m = s.think(p, engine::play_limits(who, next_random(random))).best;
    }
    times.add(who,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    earlier.push_back(p);
    p = engine::play(p, m);
    r.plies++;
  }
  const engine::Outcome winner = g.player_side == Side::Red ? engine::Outcome::RedWins
                                                            : engine::Outcome::BlueWins;
  r.points = engine::outcome(p) == winner ? 1 : 0;
  return r;
}

// The Wilson interval of a share of n games, at 95 %.
void interval(double share, int n, double* low, double* high) {
  const double z = 1.96, z2 = z * z;
  const double centre = (share + z2 / (2 * n)) / (1 + z2 / n);
  const double half = z * std::sqrt(share * (1 - share) / n + z2 / (4.0 * n * n)) / (1 + z2 / n);
  *low = centre - half;
  *high = centre + half;
}

std::string player_name(int who) {
  return who == kGreedy ? "greedy" : "level " + std::to_string(who);
}

int usage() {
  std::fprintf(
      stderr,
      "usage: kestrate-tournament [--games N] [--threads T] [--cap PLIES] [--seed S] [--level L]\n"
      "       kestrate-tournament --engine-a PROGRAM --engine-b PROGRAM [--go WORDS]\n"
      "                           [--sprt ELO0 ELO1 ALPHA BETA] [--openings N] [--games N]\n"
      "                           [--threads T] [--cap PLIES] [--seed S] [--record FILE]\n"
      "The levels' ladder, or two engine programs against each other:\n"
      "  --games     games per pairing, a multiple of 10 (default 100); with engines,\n"
      "              the most games (default 400)\n"
      "  --threads   games at once (default: every core)\n"
      "  --cap       plies before a game is decided by its piece count (default 400)\n"
      "  --seed      the seed of the players' randomness or of the openings (default 1)\n"
      "  --level     only the pairings of this level (default: every level)\n"
      "  --go        what each move asks for, e.g. 'movetime 100', 'nodes 200000' or\n"
      "              'level 5' (the default)\n"
      "  --sprt      stop once the test decides between ELO0 and ELO1 for A over B, at\n"
      "              error rates ALPHA and BETA (e.g. 0 10 0.05 0.05)\n"
      "  --record    write each position with its game's result and evaluation terms\n"
      "              to this file (for tools/tune-weights)\n"
      "  --openings  openings per map, each played with both colours (default 100);\n"
      "              more games than twice the openings play openings again\n");
  return 2;
}

// A real number, the whole of the text, finite, in [lo, hi].
bool read_real(const char* text, double lo, double hi, double* value) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) return false;
  *value = v;
  return true;
}

int engine_match(int argc, char** argv, const Options& ladder) {
  engine::MatchOptions o;
  o.threads = ladder.threads;
  for (int k = 1; k < argc; k++) {
    long v = 0;
    const bool has = k + 1 < argc;
    const std::string name = argv[k];
    if (name == "--engine-a" && has)
      o.engine_a = argv[k + 1];
    else if (name == "--engine-b" && has)
      o.engine_b = argv[k + 1];
    else if (name == "--go" && has)
      o.go = argv[k + 1];
    else if (name == "--record" && has)
      o.record = argv[k + 1];
    else if (name == "--games" && has && ReadDecimal<long>(argv[k + 1], 2, 1000000, &v))
      o.games = static_cast<int>(v);
    else if (name == "--threads" && has && ReadDecimal<long>(argv[k + 1], 1, 1024, &v))
      o.threads = static_cast<int>(v);
    else if (name == "--cap" && has && ReadDecimal<long>(argv[k + 1], 10, 100000, &v))
      o.cap = static_cast<int>(v);
    else if (name == "--seed" && has && ReadDecimal<long>(argv[k + 1], 0, 1L << 62, &v))
      o.seed = static_cast<std::uint64_t>(v);
    else if (name == "--openings" && has && ReadDecimal<long>(argv[k + 1], 1, 10000, &v))
      o.openings = static_cast<int>(v);
    else if (name == "--sprt" && k + 4 < argc) {
      engine::SprtTest t;
      if (!read_real(argv[k + 1], -2000, 2000, &t.elo0) ||
          !read_real(argv[k + 2], -2000, 2000, &t.elo1) || t.elo1 <= t.elo0 ||
          !read_real(argv[k + 3], 1e-6, 0.5, &t.alpha) ||
          !read_real(argv[k + 4], 1e-6, 0.5, &t.beta))
        return usage();
      o.sprt = t;
      k += 3;
    } else
      return usage();
    k++;
  }
  if (o.engine_a.empty() || o.engine_b.empty()) return usage();
  return engine::run_engine_match(o);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int k = 1; k < argc; k++)
    if (!std::strcmp(argv[k], "--engine-a") || !std::strcmp(argv[k], "--engine-b"))
      return engine_match(argc, argv, o);
  for (int k = 1; k < argc; k++) {
    long v = 0;
    const bool has = k + 1 < argc;
    if (!std::strcmp(argv[k], "--games") && has && ReadDecimal<long>(argv[k + 1], 10, 100000, &v) &&
        v % 10 == 0)
      o.games = static_cast<int>(v);
    else if (!std::strcmp(argv[k], "--threads") && has &&
             ReadDecimal<long>(argv[k + 1], 1, 1024, &v))
      o.threads = static_cast<int>(v);
    else if (!std::strcmp(argv[k], "--cap") && has &&
             ReadDecimal<long>(argv[k + 1], 10, 100000, &v))
      o.cap = static_cast<int>(v);
    else if (!std::strcmp(argv[k], "--seed") && has &&
             ReadDecimal<long>(argv[k + 1], 0, 1L << 62, &v))
      o.seed = static_cast<std::uint64_t>(v);
    else if (!std::strcmp(argv[k], "--level") && has &&
             ReadDecimal<long>(argv[k + 1], 1, engine::kLevels, &v))
      o.level = static_cast<int>(v);
    else
      return usage();
    k++;
  }

  std::vector<Pairing> pairings;
  for (int level = 1; level <= engine::kLevels; level++) {
    if (o.level != 0 && level != o.level) continue;
    if (level > 1) pairings.push_back({level, level - 1, 0.60});
    pairings.push_back({level, kGreedy, level == engine::kLevels ? 0.95 : 0});
  }
  // The slowest games first, so that the threads finish together.
  std::vector<Game> games;
  std::uint64_t seeds = o.seed;
  for (int k = static_cast<int>(pairings.size()) - 1; k >= 0; k--)
    for (int n = 0; n < o.games; n++)
      games.push_back({k, n % engine::kMaps + 1, (n / engine::kMaps) % 2 ? Side::Blue : Side::Red,
                       next_random(seeds)});
  std::stable_sort(games.begin(), games.end(), [&](const Game& a, const Game& b) {
    return std::max(pairings[a.pairing].player, pairings[a.pairing].opponent) >
           std::max(pairings[b.pairing].player, pairings[b.pairing].opponent);
  });

  std::printf("%zu games (%d per pairing, maps 1-5, both colours) on %d threads, cap %d plies\n",
              games.size(), o.games, o.threads, o.cap);
  std::fflush(stdout);
  const auto started = std::chrono::steady_clock::now();
  std::vector<Result> results(games.size());
  std::atomic<std::size_t> next{0};
  Times times;
  std::vector<std::thread> threads;
  for (int t = 0; t < o.threads; t++)
    threads.emplace_back([&] {
      for (std::size_t k; (k = next++) < games.size();)
        results[k] = play_game(games[k], pairings[games[k].pairing], o, times);
    });
  for (std::thread& t : threads) t.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  std::printf("\n%-9s %-9s %5s %5s %5s %5s %7s %15s %7s %8s\n", "player", "opponent", "games",
              "won", "drawn", "lost", "score", "95 % interval", "needs", "");
  bool all_met = true;
  for (std::size_t k = 0; k < pairings.size(); k++) {
    int n = 0, won = 0, drawn = 0, capped = 0;
    double points = 0;
    for (std::size_t g = 0; g < games.size(); g++) {
      if (games[g].pairing != static_cast<int>(k)) continue;
      n++;
      points += results[g].points;
      won += results[g].points == 1;
      drawn += results[g].points == 0.5;
      capped += results[g].capped;
    }
    const double share = points / n;
    double low = 0, high = 0;
    interval(share, n, &low, &high);
    const Pairing& p = pairings[k];
    // Level 1 must lose to greedy now and then.
    const bool met = p.player == 1 ? won + drawn < n : share >= p.required;
    all_met &= met;
    char needs[16] = "loses";
    if (p.player != 1)
      std::snprintf(needs, sizeof needs, p.required > 0 ? ">= %.0f%%" : "-", p.required * 100);
    std::printf("%-9s %-9s %5d %5d %5d %5d %6.1f%% %6.1f - %5.1f%% %7s %8s",
                player_name(p.player).c_str(), player_name(p.opponent).c_str(), n, won, drawn,
                n - won - drawn, share * 100, low * 100, high * 100, needs,
                (p.player == 1 || p.required > 0) ? (met ? "met" : "MISSED") : "");
    if (capped) std::printf("  (%d at the cap)", capped);
    std::printf("\n");
  }
  std::printf("\nthink time per move\n");
  for (int who = 1; who <= engine::kLevels; who++)
    if (times.moves[who])
      std::printf("  level %d: %7.1f ms on average, %7.1f ms the longest\n", who,
                  1000 * times.total[who] / times.moves[who], 1000 * times.longest[who]);
  std::printf("%s; %.0f s in all\n", all_met ? "all requirements met" : "some requirements MISSED",
              seconds);
  return all_met ? 0 : 1;
}
