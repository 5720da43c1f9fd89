// What a client knows of a table from the server's frames (docs/PROTOCOL.md),
// and the one decision of a playing seat: the frame it proposes next, a random
// legal map or move, checked with the engine's rules.
#pragma once

#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace load {

struct Round {
  std::optional<int> map;  // nullopt while at the menu
  std::vector<std::string> moves;
  std::optional<std::string> result;
};

enum class Colour { Red, Blue };
const char* colour_name(Colour c);
std::optional<Colour> colour_from(const nlohmann::json& j);

struct TableView {
  int round = 0;  // the current round's index; rounds[round] is the current one
  std::vector<Round> rounds;
  Colour to_move = Colour::Red;
  const Round& current() const { return rounds.back(); }
  // The position's place in the table's history: round, then plies (the map counts as one).
  long long progress() const;
};

// A "state" frame or the body of GET /api/games/ID; nullopt if it is neither.
std::optional<TableView> parse_state(const nlohmann::json& j);
std::optional<TableView> parse_table(const nlohmann::json& j);

struct Proposal {
  int round = 0;
  int ply = -1;      // -1: the map choice
  std::string what;  // the map's number or the move's name
  nlohmann::json frame() const;
};

// The frame that seat should send in view, if it is that seat's turn in a
// round in play (or its choice at the menu); nullopt otherwise.
std::optional<Proposal> next_proposal(const TableView& view, Colour seat, std::mt19937_64& rng);

}  // namespace load
