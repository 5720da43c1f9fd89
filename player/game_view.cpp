// Reading the game's globals into an engine position.

#include "player/game_view.h"

#include "game/GAME.h"

namespace player {

GameView read_game() {
  GameView view;
  view.turn = turn;
  view.to_move = whogo == kBlue ? engine::Side::Blue : engine::Side::Red;
  view.position.to_move = view.to_move;
  for (int c = 1; c <= geometry::kCells; c++)
    for (int r = 1; r <= geometry::kCells; r++) {
      const std::uint64_t bit = std::uint64_t{1} << engine::cell(c, r);
      if (xs[c][r] == kRed) view.position.red |= bit;
      if (xs[c][r] == kBlue) view.position.blue |= bit;
      if (xs[c][r] == kRock) view.position.rocks |= bit;
    }
  if (turn == kPieceSelected && geometry::OnBoard(xx, yy)) view.selected = engine::cell(xx, yy);
  view.blocked = check(xs, whogo) == 0;
  view.map = map;
  return view;
}

bool own_phase(int phase) { return phase == kAwaitingSelection || phase == kPieceSelected; }
bool menu_due(int phase) { return phase == kMenuDue; }
bool choosing_map(int phase) { return phase == kChoosingMap; }

}  // namespace player
