// The match between two engine programs: openings, games, and the tally.
#include "tools/engine_match.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/engine.h"
#include "engine/evaluate.h"
#include "engine/random.h"
#include "tools/engine_program.h"

namespace engine {

namespace {}  // namespace

// Plays random legal moves from each map's start and keeps positions where the game is still open.
// One random state runs through all maps, so a later map's openings depend on the draws made
// before it. The try limit ends the search when a map has too few distinct positions: with plies 0
// there is just one, so asking for 10 gives 1 after 1000 tries. The result can thus be shorter
// than per_map times the maps.
std::vector<Opening> make_openings(int per_map, int plies, std::uint64_t seed) {
  std::vector<Opening> openings;
  std::uint64_t random = seed;
  for (int map = 1; map <= kMaps; map++) {
    std::set<std::tuple<std::uint64_t, std::uint64_t, int>> seen;
    for (int tries = 0; static_cast<int>(seen.size()) < per_map && tries < 100 * per_map; tries++) {
      Opening op{map, {}};
      Position p = start_position(map);
      for (int k = 0; k < plies && outcome(p) == Outcome::Ongoing; k++) {
        const std::vector<Move> moves = legal_moves(p);
        // The remainder needs a non-empty list, so this relies on an ongoing game having at least
        // one legal move.
        op.moves.push_back(moves[next_random(random) % moves.size()]);
        p = play(p, op.moves.back());
      }
      if (outcome(p) != Outcome::Ongoing) continue;
      // Different move orders can reach the same position; the key of both piece sets and the side
      // to move lets the first through and drops the others.
      if (seen.insert({p.red, p.blue, p.to_move == Side::Red}).second) openings.push_back(op);
    }
  }
  return openings;
}

namespace {

struct GameResult {
  double a_points = 0;  // 1 a win of A, 0.5 a draw at the cap
  int plies = 0;
  bool capped = false;
  int failed = 0;                   // 1: A failed (no answer, or an illegal one), 2: B
  std::vector<Position> positions;  // after the opening, for the record
};

// Each set bit of a side's 64-bit board is one piece.
int pieces(const Position& p, Side s) {
  return __builtin_popcountll(s == Side::Red ? p.red : p.blue);
}

// One engine as used by one thread. The program is started on first use and again after it has
// exited or been reset, while the time and move counts run on over all the thread's games.
struct Seat {
  std::string path;
  std::unique_ptr<EngineProgram> program;
  double think_seconds = 0;
  long moves = 0;
  EngineProgram& get() {
    if (!program || !program->running()) program = std::make_unique<EngineProgram>(path);
    return *program;
  }
};

// The seat's move for the game so far, or none() when it gave no legal one
// (it is then restarted for the next game).
Move ask(Seat& seat, const Position& p, const std::string& position_line, const MatchOptions& o) {
  EngineProgram& e = seat.get();
  // The clock starts after get(), so the time to launch a program is not charged as thinking.
  const auto started = std::chrono::steady_clock::now();
  Move m;
  std::string line, why;
  if (e.send(position_line) && e.send("go " + o.go)) {
    while (e.read_line(o.move_timeout_ms, &line)) {
      if (line.rfind("info", 0) == 0) continue;
      // The move text starts after the 9 characters of "bestmove ", and parse_move checks it
      // against p. The first line that is not an info line settles the answer, good or bad.
      if (line.rfind("bestmove ", 0) == 0 && parse_move(p, line.substr(9), &m, &why)) break;
      // Clears whatever a refused answer may have left in m, since the caller recognises failure
      // by none().
      m = Move{};
      break;
    }
  }
  seat.think_seconds +=
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  seat.moves++;
  // Dropping the process also drops any late answer, which could otherwise be read as the reply to
  // a later question.
  if (m.none()) seat.program.reset();
  return m;
}

// The position line always holds the map and all moves since its start, so an engine that was just
// restarted can follow the game. It must grow in step with p: the same move is appended and
// played.
GameResult play_game(const Opening& op, Side a_side, Seat& a, Seat& b, const MatchOptions& o) {
  Position p = start_position(op.map);
  std::string line = "position map " + std::to_string(op.map) + " moves";
  for (const Move& m : op.moves) {
    line += " " + move_name(m);
    p = play(p, m);
  }
  GameResult r;
  while (outcome(p) == Outcome::Ongoing) {
    // Opening moves do not count towards the cap. At the cap the larger number of pieces wins: 12
    // against 10 gives the full point, and equal numbers give 0.5.
    if (r.plies >= o.cap) {
      r.capped = true;
      const int mine = pieces(p, a_side), theirs = pieces(p, other(a_side));
      r.a_points = mine > theirs ? 1 : mine == theirs ? 0.5 : 0;
      return r;
    }
    const bool a_moves = p.to_move == a_side;
    // Stored before the move is made, so to_move is the side that has to choose in this position.
    if (!o.record.empty()) r.positions.push_back(p);
    const Move m = ask(a_moves ? a : b, p, line, o);
    if (m.none()) {
      r.failed = a_moves ? 1 : 2;
      r.a_points = a_moves ? 0 : 1;
      return r;
    }
    line += " " + move_name(m);
    p = play(p, m);
    r.plies++;
  }
  const Outcome a_wins = a_side == Side::Red ? Outcome::RedWins : Outcome::BlueWins;
  // A finished game that A has not won scores 0, so half points come only from the cap.
  r.a_points = outcome(p) == a_wins ? 1 : 0;
  return r;
}

// Shared by all game threads, which change it only while holding the lock. Results and done flags
// are sized in advance and indexed by game number, because games finish in any order.
struct Tally {
  std::mutex lock;
  std::vector<GameResult> results;  // by game number
  std::vector<bool> done;
  std::vector<double> units;  // the finished pairs' scores, in the order they finished
  int finished = 0;
  double seconds_a = 0, seconds_b = 0;
  long moves_a = 0, moves_b = 0;
};

// One line a position: 1 when its side to move won the game, 0 when it lost,
// then the evaluation's terms. Games decided by a failure or a draw at the cap are left out.
void record_game(std::FILE* file, const GameResult& r, Side a_side) {
  if (!file || r.failed || r.a_points == 0.5) return;
  // Past the check above, a_points is 1 or 0. A game decided by piece count at the cap is still
  // recorded.
  const Side winner = r.a_points == 1 ? a_side : other(a_side);
  for (const Position& p : r.positions) {
    const EvalTerms t = eval_terms(p);
    std::fprintf(file, "%d %d %d %d %d\n", p.to_move == winner, t.material, t.gain, t.own_reach,
                 t.exposed);
  }
}

void print_status(const char* what, const Tally& t, const MatchOptions& o) {
  int wins = 0, draws = 0, losses = 0, capped = 0, failed_a = 0, failed_b = 0;
  long plies = 0;
  for (std::size_t g = 0; g < t.results.size(); g++) {
    // A result not yet filled in has a_points 0 and would be counted as a loss.
    if (!t.done[g]) continue;
    const GameResult& r = t.results[g];
    wins += r.a_points == 1;
    draws += r.a_points == 0.5;
    losses += r.a_points == 0;
    capped += r.capped;
    failed_a += r.failed == 1;
    failed_b += r.failed == 2;
    plies += r.plies;
  }
  // The estimate uses finished pairs, while the counts above use single games, so an interim
  // report can include a game whose partner is still running.
  const EloEstimate e = estimate_elo(t.units);
  std::printf(
      "%s: %d games, A won %d, drew %d, lost %d (%.1f %%); Elo %+.1f (95 %%: %+.1f to %+.1f)", what,
      t.finished, wins, draws, losses, 100 * e.score, e.elo, e.low, e.high);
  if (o.sprt)
    std::printf("; LLR %.2f (%.2f, %.2f)", o.sprt->llr(t.units), o.sprt->lower_bound(),
                o.sprt->upper_bound());
  std::printf("\n");
  // True for the final "result" report and not for "so far". The think times are added when a
  // thread ends, so they would be incomplete earlier.
  if (what[0] == 'r') {
    std::printf("  %d games reached the cap of %d plies; %.1f plies a game on average\n", capped,
                o.cap, t.finished ? static_cast<double>(plies) / t.finished : 0.0);
    if (failed_a || failed_b)
      std::printf("  games lost by a failed answer: A %d, B %d\n", failed_a, failed_b);
    std::printf("  think time a move: A %.1f ms, B %.1f ms\n",
                t.moves_a ? 1000 * t.seconds_a / t.moves_a : 0.0,
                t.moves_b ? 1000 * t.seconds_b / t.moves_b : 0.0);
  }
  std::fflush(stdout);
}

}  // namespace

// Returns 1 when an engine does not answer or the record cannot be opened, and 0 once the match
// has run, whatever its result.
int run_engine_match(const MatchOptions& o) {
  for (const std::string& path : {o.engine_a, o.engine_b}) {
    // A short question with a wait of up to ten seconds proves that the program starts and replies
    // before any game depends on it.
    EngineProgram probe(path);
    std::string line;
    if (!probe.running() || !probe.send("perft 1") || !probe.read_line(10000, &line)) {
      std::fprintf(stderr, "kestrate-tournament: cannot run the engine '%s'\n", path.c_str());
      return 1;
    }
  }
  const std::vector<Opening> openings = make_openings(o.openings, o.opening_plies, o.seed);
  // Rounds up to whole pairs, so that each opening is played with both colours: 101 requested
  // games become 102.
  const int pairs = (o.games + 1) / 2;
  const int games = 2 * pairs;
  std::printf(
      "A: %s\nB: %s\ngo %s; %zu openings (%d random plies, maps 1-5, both colours), "
      "at most %d games on %d threads, cap %d plies",
      o.engine_a.c_str(), o.engine_b.c_str(), o.go.c_str(), openings.size(), o.opening_plies, games,
      o.threads, o.cap);
  if (o.sprt)
    std::printf("; SPRT elo0 %g elo1 %g alpha %g beta %g", o.sprt->elo0, o.sprt->elo1,
                o.sprt->alpha, o.sprt->beta);
  std::printf("\n");
  std::fflush(stdout);

  std::FILE* record = o.record.empty() ? nullptr : std::fopen(o.record.c_str(), "w");
  if (!o.record.empty() && !record) {
    std::fprintf(stderr, "kestrate-tournament: cannot write '%s'\n", o.record.c_str());
    return 1;
  }
  Tally t;
  t.results.resize(games);
  t.done.assign(games, false);
  std::atomic<int> next{0};
  std::atomic<bool> decided{false};
  // Reports about every twentieth of the match but at least 20 games apart: 50 for 1000 games, 20
  // for 100.
  const auto report_every = std::max(20, games / 20);
  std::vector<std::thread> threads;
  for (int k = 0; k < o.threads; k++)
    threads.emplace_back([&] {
      Seat a{o.engine_a, nullptr}, b{o.engine_b, nullptr};
      // The decision is checked before a number is taken, so no new game starts after it. Games
      // already running still finish and are counted.
      for (int g; !decided && (g = next++) < games;) {
        // Two neighbouring numbers share an opening: games 6 and 7 both use number 3, with A as
        // Red in the even game and Blue in the odd one. The remainder starts the list again when
        // there are more pairs than openings.
        const Opening& op = openings[(g / 2) % openings.size()];
        const GameResult r = play_game(op, g % 2 ? Side::Blue : Side::Red, a, b, o);
        std::lock_guard<std::mutex> hold(t.lock);
        record_game(record, r, g % 2 ? Side::Blue : Side::Red);
        t.results[g] = r;
        // The positions have already been written to the record, so keeping them for the whole
        // match would only use memory.
        t.results[g].positions.clear();
        t.done[g] = true;
        t.finished++;
        // Flipping the lowest bit gives the partner: 6 and 7 point to each other. Whichever
        // finishes second adds the pair's mean, so a win and a draw give 0.75, and each pair is
        // added once.
        const int mate = g ^ 1;
        if (t.done[mate]) {
          t.units.push_back((r.a_points + t.results[mate].a_points) / 2);
          if (o.sprt && o.sprt->verdict(t.units) != SprtTest::Verdict::Continue) decided = true;
        }
        if (t.finished % report_every == 0) print_status("so far", t, o);
      }
      std::lock_guard<std::mutex> hold(t.lock);
      t.seconds_a += a.think_seconds;
      t.seconds_b += b.think_seconds;
      t.moves_a += a.moves;
      t.moves_b += b.moves;
    });
  // After the joins nothing else touches the tally or the record, so the file can be closed and
  // the totals read without the lock.
  for (std::thread& th : threads) th.join();
  if (record) std::fclose(record);
  print_status("result", t, o);
  if (o.sprt) {
    // Worked out again over all pairs, including those that finished after the stop, so it can
    // differ from the verdict that ended the match.
    const SprtTest::Verdict v = o.sprt->verdict(t.units);
    std::printf("SPRT: %s\n",
                v == SprtTest::Verdict::AcceptH1   ? "H1 accepted (A is stronger by elo1)"
                : v == SprtTest::Verdict::AcceptH0 ? "H0 accepted (A is not stronger by elo1)"
                                                   : "no decision within the games");
  }
  return 0;
}

}  // namespace engine
