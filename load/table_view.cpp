// Frames to views, and a random legal proposal (load/table_view.h).
#include "load/table_view.h"

#include "engine/engine.h"

namespace load {
namespace {

std::optional<Round> parse_round(const nlohmann::json& map, const nlohmann::json& moves,
                                 const nlohmann::json& result) {
  Round r;
  if (map.is_number_integer())
    r.map = map.get<int>();
  else if (!map.is_null())
    return std::nullopt;
  if (!moves.is_array()) return std::nullopt;
  for (const auto& m : moves) {
    if (!m.is_string()) return std::nullopt;
    r.moves.push_back(m.get<std::string>());
  }
  if (result.is_string())
    r.result = result.get<std::string>();
  else if (!result.is_null())
    return std::nullopt;
  return r;
}

std::optional<Round> parse_round(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  return parse_round(j.value("map", nlohmann::json()), j.value("moves", nlohmann::json()),
                     j.value("result", nlohmann::json()));
}

bool parse_rounds(const nlohmann::json& rounds, TableView* view) {
  if (!rounds.is_array()) return false;
  for (const auto& r : rounds) {
    auto round = parse_round(r);
    if (!round) return false;
    view->rounds.push_back(*round);
  }
  return true;
}

}  // namespace

const char* colour_name(Colour c) { return c == Colour::Red ? "red" : "blue"; }

std::optional<Colour> colour_from(const nlohmann::json& j) {
  if (j == "red") return Colour::Red;
  if (j == "blue") return Colour::Blue;
  return std::nullopt;
}

long long TableView::progress() const {
  const Round& r = current();
  return static_cast<long long>(round) * 1000 + (r.map ? 1 : 0) +
         static_cast<long long>(r.moves.size()) + (r.result ? 1 : 0);
}

std::optional<TableView> parse_state(const nlohmann::json& j) {
  if (!j.is_object() || j.value("type", "") != "state") return std::nullopt;
  TableView view;
  auto to_move = colour_from(j.value("to_move", nlohmann::json()));
  auto round = j.value("round", nlohmann::json());
  if (!to_move || !round.is_number_integer()) return std::nullopt;
  if (!parse_rounds(j.value("rounds", nlohmann::json::array()), &view)) return std::nullopt;
  auto current = parse_round(j.value("map", nlohmann::json()), j.value("moves", nlohmann::json()),
                             j.value("result", nlohmann::json()));
  if (!current) return std::nullopt;
  view.rounds.push_back(*current);
  view.round = round.get<int>();
  view.to_move = *to_move;
  if (view.round != static_cast<int>(view.rounds.size()) - 1) return std::nullopt;
  return view;
}

std::optional<TableView> parse_table(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  TableView view;
  auto to_move = colour_from(j.value("to_move", nlohmann::json()));
  if (!to_move || !parse_rounds(j.value("rounds", nlohmann::json()), &view) || view.rounds.empty())
    return std::nullopt;
  view.round = static_cast<int>(view.rounds.size()) - 1;
  view.to_move = *to_move;
  return view;
}

nlohmann::json Proposal::frame() const {
  if (ply < 0) return {{"type", "map"}, {"round", round}, {"map", std::stoi(what)}};
  return {{"type", "move"}, {"round", round}, {"ply", ply}, {"move", what}};
}

std::optional<Proposal> next_proposal(const TableView& view, Colour seat, std::mt19937_64& rng) {
  const Round& r = view.current();
  if (view.to_move != seat || r.result) return std::nullopt;
  if (!r.map) {
    int map = std::uniform_int_distribution<int>(1, engine::kMaps)(rng);
    return Proposal{view.round, -1, std::to_string(map)};
  }
  // Moves alternate within a round, so the side that moved first follows from
  // the side to move and the number of moves made.
  bool even = r.moves.size() % 2 == 0;
  engine::Side mover = seat == Colour::Red ? engine::Side::Red : engine::Side::Blue;
  engine::Position p = engine::start_position(*r.map, even ? mover : engine::other(mover));
  for (const std::string& name : r.moves) {
    engine::Move m;
    std::string error;
    if (!engine::parse_move(p, name, &m, &error)) return std::nullopt;
    p = engine::play(p, m);
  }
  if (engine::outcome(p) != engine::Outcome::Ongoing) return std::nullopt;
  std::vector<engine::Move> legal = engine::legal_moves(p);
  if (legal.empty()) return std::nullopt;
  const engine::Move& m =
      legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(rng)];
  return Proposal{view.round, static_cast<int>(r.moves.size()), engine::move_name(m)};
}

}  // namespace load
