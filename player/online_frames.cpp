// The server's frames read with a JSON library that never throws here: the
// browser build has no exceptions, so every value is checked for its type
// before it is read, and a frame that fails any check is refused whole.

#include "player/online_frames.h"

#include <nlohmann/json.hpp>

namespace player {
namespace {

using nlohmann::json;

// The pointer leads into the parsed frame and is good only as long as that frame lives. An absent
// field gives nullptr, but a field set to JSON null gives a pointer to a null value, so callers
// can tell the two apart.
const json* field(const json& object, const char* name) {
  const auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

bool read_string(const json& object, const char* name, std::string* out) {
  const json* v = field(object, name);
  if (!v || !v->is_string()) return false;
  *out = v->get_ref<const std::string&>();
  return true;
}

// Accepts whole numbers from 0 to limit, both included; 1.0 is refused because the library holds
// it as a float. On failure *out keeps its old value.
bool read_count(const json& object, const char* name, int limit, int* out) {
  const json* v = field(object, name);
  if (!v || !v->is_number_integer()) return false;
  // Read at 64 bits and tested before narrowing: 4294967297 cast straight to int would typically
  // come out as 1 and pass as a small count.
  const auto n = v->get<std::int64_t>();
  if (n < 0 || n > limit) return false;
  *out = static_cast<int>(n);
  return true;
}

// Takes the value itself rather than an object and a name, so that decode_frame can deal with a
// null seat before calling it.
bool read_side(const json& value, engine::Side* out) {
  if (!value.is_string()) return false;
  const std::string& s = value.get_ref<const std::string&>();
  if (s != "red" && s != "blue") return false;
  *out = s == "red" ? engine::Side::Red : engine::Side::Blue;
  return true;
}

bool read_presence(const json& seats, const char* name, Presence* out) {
  const json* v = field(seats, name);
  if (!v || !v->is_string()) return false;
  const std::string& s = v->get_ref<const std::string&>();
  if (s == "here")
    *out = Presence::Here;
  else if (s == "away")
    *out = Presence::Away;
  else if (s == "open")
    *out = Presence::Open;
  else
    return false;
  return true;
}

// A null result is valid here and means the round is still running; read_state refuses it for a
// finished round.
bool read_result(const json& value, RoundResult* out) {
  if (value.is_null()) {
    *out = RoundResult::None;
    return true;
  }
  if (!value.is_string()) return false;
  const std::string& s = value.get_ref<const std::string&>();
  if (s == "red")
    *out = RoundResult::RedWins;
  else if (s == "blue")
    *out = RoundResult::BlueWins;
  else if (s == "new")
    *out = RoundResult::New;
  else
    return false;
  return true;
}

// A round's map, moves and result, the moves played from the map's layout
// with `first` to move; false, with *why, where they do not hold together.
bool read_round(const json* map, const json* moves, const json* result, engine::Side first,
                TableRound* round, std::string* why) {
  round->first = first;
  // The comma sets *why and then yields false, so each refusal is a single statement.
  if (!map || !moves || !result || !moves->is_array()) return *why = "a round lacks a field", false;
  if (map->is_null()) {
    round->map = 0;
  } else if (map->is_number_integer() && map->get<std::int64_t>() >= 1 &&
             map->get<std::int64_t>() <= engine::kMaps) {
    round->map = static_cast<int>(map->get<std::int64_t>());
  } else {
    return *why = "a map out of range", false;
  }
  if (!read_result(*result, &round->result)) return *why = "an unknown result", false;
  if (round->map == 0 && !moves->empty()) return *why = "moves without a map", false;
  // The menu has no layout, so map 1's start fills in for map 0. This keeps positions from being
  // empty, which now() needs, and carries the side to move through a round that has no map yet.
  round->positions = {engine::start_position(round->map == 0 ? 1 : round->map, first)};
  for (const json& text : *moves) {
    engine::Move move;
    std::string error;
    // Each move is parsed against the position the earlier ones led to, so the third is checked on
    // positions[2]. The string test must come first, since get_ref on another type is an error.
    if (!text.is_string() ||
        !engine::parse_move(round->now(), text.get_ref<const std::string&>(), &move, &error)) {
      return *why = "an illegal move in the round", false;
    }
    round->moves.push_back(move);
    // Positions stay one longer than moves: after two moves there are three, the last being now().
    round->positions.push_back(engine::play(round->now(), move));
  }
  return true;
}

// The player to move at a round's end chooses the next map and moves first.
engine::Side next_first(const TableRound& round) { return round.now().to_move; }

// Fills *state as it goes, so after a false it may be half filled; decode_frame then drops it
// whole.
bool read_state(const json& frame, TableState* state, std::string* why) {
  const json* seats = field(frame, "seats");
  const json* finished = field(frame, "rounds");
  int round = 0;
  // The order of the tests matters: seats, finished and to_move are dereferenced only after the
  // test to their left has found them present.
  if (!read_string(frame, "game", &state->game) || !seats || !seats->is_object() ||
      !read_presence(*seats, "red", &state->red) || !read_presence(*seats, "blue", &state->blue) ||
      !read_count(frame, "watchers", 1 << 30, &state->watchers) ||
      !read_count(frame, "round", 1 << 20, &round) || !finished || !finished->is_array() ||
      !field(frame, "to_move") || !read_side(*field(frame, "to_move"), &state->to_move)) {
    return *why = "a state frame lacks a field or has one of the wrong type", false;
  }
  // With round 2 the list must hold two finished rounds; the current one is then added at index 2,
  // so state->current() equals the server's round number.
  if (static_cast<int>(finished->size()) != round) {
    return *why = "a state frame whose round is not the count of its finished rounds", false;
  }
  // Red opens the first round. Later openers are not read from the frame but carried from round to
  // round, so the finished rounds must be replayed in order.
  engine::Side first = engine::Side::Red;
  for (const json& r : *finished) {
    if (!r.is_object()) return *why = "a round that is not an object", false;
    TableRound done;
    if (!read_round(field(r, "map"), field(r, "moves"), field(r, "result"), first, &done, why)) {
      return false;
    }
    if (done.result == RoundResult::None) return *why = "a finished round without a result", false;
    // Taken before the move below empties done.
    first = next_first(done);
    state->rounds.push_back(std::move(done));
  }
  TableRound current;
  if (!read_round(field(frame, "map"), field(frame, "moves"), field(frame, "result"), first,
                  &current, why)) {
    return false;
  }
  // The replay and the server must agree on whose turn it is, or the seat would act on a position
  // the server does not have.
  if (current.now().to_move != state->to_move) {
    return *why = "a state frame whose player to move is not the rules'", false;
  }
  state->rounds.push_back(std::move(current));
  return true;
}

}  // namespace

std::optional<Incoming> decode_frame(const std::string& text, std::string* why) {
  // Text that does not parse gives a discarded value, which is not an object, so the next test
  // refuses it too.
  const json frame = json::parse(text, nullptr, /*allow_exceptions=*/false);
  std::string type;
  if (!frame.is_object() || !read_string(frame, "type", &type)) {
    *why = "not a JSON object with a type";
    return std::nullopt;
  }
  Incoming in;
  if (type == "welcome") {
    in.kind = Incoming::Kind::Welcome;
    const json* seat = field(frame, "seat");
    int version = 0;
    if (!read_count(frame, "version", 1 << 20, &version) || version != kProtocolVersion) {
      *why = "a welcome of another version";
      return std::nullopt;
    }
    // An absent seat and a null one both leave welcome.seat empty, which means watching.
    if (seat && !seat->is_null()) {
      engine::Side side;
      if (!read_side(*seat, &side)) {
        *why = "a welcome to an unknown seat";
        return std::nullopt;
      }
      in.welcome.seat = side;
    }
    // The key may be absent, but a key that is present must be text; even null is refused.
    if (field(frame, "key") && !read_string(frame, "key", &in.welcome.key)) {
      *why = "a welcome whose key is not text";
      return std::nullopt;
    }
    return in;
  }
  if (type == "state") {
    in.kind = Incoming::Kind::State;
    if (!read_state(frame, &in.state, why)) return std::nullopt;
    return in;
  }
  if (type == "error") {
    in.kind = Incoming::Kind::Error;
    if (!read_string(frame, "code", &in.error.code) || in.error.code.empty()) {
      *why = "an error frame without a code";
      return std::nullopt;
    }
    // The message is optional, so the return value is ignored and a missing one stays empty.
    read_string(frame, "message", &in.error.message);
    return in;
  }
  *why = "a frame of an unknown type";
  return std::nullopt;
}

std::string hello_frame(const std::string& game, const std::string& key) {
  json frame = {{"type", "hello"}, {"version", kProtocolVersion}, {"game", game}};
  // Without a key the field is left out altogether rather than sent empty.
  if (!key.empty()) frame["key"] = key;
  // The page's link gave both: text that is not UTF-8 is replaced, not thrown on.
  return frame.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string map_frame(int round, int map) {
  return json{{"type", "map"}, {"round", round}, {"map", map}}.dump();
}

// The round and ply go out as the caller gives them; nothing here checks them against the table.
std::string move_frame(int round, int ply, const engine::Move& move) {
  return json{{"type", "move"}, {"round", round}, {"ply", ply}, {"move", engine::move_name(move)}}
      .dump();
}

std::string new_frame(int round) { return json{{"type", "new"}, {"round", round}}.dump(); }

}  // namespace player
