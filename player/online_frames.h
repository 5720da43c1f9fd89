// The client's side of the server's socket (docs/PROTOCOL.md): the frames it
// sends, built here, and the frames it receives, decoded and checked once
// here, where they come in. A table's rounds come out as engine moves on
// engine positions, each move checked against the rules, so that the seat
// above trusts what it is given.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace player {

constexpr int kProtocolVersion = 1;

enum class Presence { Open, Here, Away };

enum class RoundResult { None, RedWins, BlueWins, New };

struct TableRound {
  int map = 0;                             // 1..5; 0 while the table is at the menu
  engine::Side first = engine::Side::Red;  // who chose the map and moves first
  std::vector<engine::Move> moves;
  std::vector<engine::Position> positions;  // the start and the position after each move
  RoundResult result = RoundResult::None;
  const engine::Position& now() const { return positions.back(); }
};

// A `state` frame: every round of the table, the current one last.
struct TableState {
  std::string game;
  Presence red = Presence::Open;
  Presence blue = Presence::Open;
  int watchers = 0;
  std::vector<TableRound> rounds;  // never empty
  engine::Side to_move = engine::Side::Red;
  int current() const { return static_cast<int>(rounds.size()) - 1; }
};

struct Welcome {
  std::optional<engine::Side> seat;  // none: watching
  std::string key;                   // set when an invite was claimed: the seat's own key
};

struct ServerError {
  std::string code;
  std::string message;
};

struct Incoming {
  enum class Kind { Welcome, State, Error } kind = Kind::Error;
  Welcome welcome;
  TableState state;
  ServerError error;
};

// nullopt, with *why, for a frame that is not one of the server's or does
// not hold together (an illegal move, a map out of range, a wrong count).
std::optional<Incoming> decode_frame(const std::string& text, std::string* why);

std::string hello_frame(const std::string& game, const std::string& key);  // key "": watch
std::string map_frame(int round, int map);
std::string move_frame(int round, int ply, const engine::Move& move);
std::string new_frame(int round);

}  // namespace player
