// The line protocol: words are checked once here and handed inward as typed values.
#include "engine/protocol.h"

#include <istream>
#include <ostream>
#include <sstream>

#include "support/NUMBER.h"

namespace engine {

namespace {

std::vector<std::string> split(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

void error(std::ostream& out, const std::string& why) { out << "error: " << why << "\n"; }

constexpr int kMaxPerftDepth = 20;
constexpr int kMaxMovetime = 3600000;  // an hour
constexpr std::uint64_t kMaxSeed = std::uint64_t{1} << 62;

}  // namespace

bool Session::handle(const std::string& line, std::ostream& out) {
  const std::vector<std::string> words = split(line);
  if (words.empty()) return true;
  const std::string& command = words[0];
  if (command == "quit") return false;
  if (command == "position") {
    set_position(words, out);
  } else if (command == "perft") {
    perft_command(words, out);
  } else if (command == "go") {
    go(words, out);
  } else if (command == "board") {
    if (words.size() > 1) return error(out, "board takes no arguments"), true;
    for (const std::string& row : board_rows(position_)) out << row << "\n";
  } else {
    error(out, "unknown command '" + command + "' (position, perft, go, board, quit)");
  }
  out.flush();
  return true;
}

// position map N [red|blue] [moves M1 M2 ...]
void Session::set_position(const std::vector<std::string>& words, std::ostream& out) {
  int map = 0;
  if (words.size() < 3 || words[1] != "map" || !ReadDecimal(words[2], 1, kMaps, &map))
    return error(out, "position: expected 'position map N' with N from 1 to 5");
  std::size_t k = 3;
  Side side = Side::Red;
  if (k < words.size() && (words[k] == "red" || words[k] == "blue")) {
    side = words[k] == "red" ? Side::Red : Side::Blue;
    k++;
  }
  Position p = start_position(map, side);
  std::vector<Position> earlier;
  if (k < words.size()) {
    if (words[k] != "moves")
      return error(out, "position: unexpected '" + words[k] + "' (expected red, blue or moves)");
    for (k++; k < words.size(); k++) {
      Move m;
      std::string why;
      if (!parse_move(p, words[k], &m, &why))
        return error(out, "position: move " + std::to_string(k - 3) + ": " + why);
      earlier.push_back(p);
      p = play(p, m);
    }
  }
  position_ = p;
  earlier_ = std::move(earlier);
}

void Session::perft_command(const std::vector<std::string>& words, std::ostream& out) {
  int depth = 0;
  if (words.size() != 2 || !ReadDecimal(words[1], 0, kMaxPerftDepth, &depth))
    return error(out,
                 "perft: expected 'perft D' with D from 0 to " + std::to_string(kMaxPerftDepth));
  out << perft(position_, depth) << "\n";
}

// go [level L] [movetime MS] [seed S]
void Session::go(const std::vector<std::string>& words, std::ostream& out) {
  int level = kProtocolLevel;
  int movetime = 0;
  std::optional<std::uint64_t> seed;
  for (std::size_t k = 1; k < words.size(); k += 2) {
    const bool has_value = k + 1 < words.size();
    std::uint64_t number = 0;
    if (words[k] == "level" && has_value && ReadDecimal(words[k + 1], 1, kLevels, &level)) continue;
    if (words[k] == "movetime" && has_value &&
        ReadDecimal(words[k + 1], 1, kMaxMovetime, &movetime))
      continue;
    if (words[k] == "seed" && has_value &&
        ReadDecimal(words[k + 1], std::uint64_t{0}, kMaxSeed, &number)) {
      seed = number;
      continue;
    }
    return error(out, "go: expected 'go [level 1-5] [movetime MS] [seed S]' at '" + words[k] + "'");
  }
  Limits limits = play_limits(level, seed);
  if (movetime > 0) limits.movetime_ms = movetime;
  searcher_.set_history(earlier_);
  const SearchResult r = searcher_.think(position_, limits);
  out << "bestmove " << move_name(r.best) << "\n";
}

int run_protocol(std::istream& in, std::ostream& out) {
  Session session;
  for (std::string line; std::getline(in, line);)
    if (!session.handle(line, out)) break;
  out.flush();
  return 0;
}

}  // namespace engine
