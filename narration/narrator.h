// The game in words, for a screen reader: after each pass the narrator looks
// at the game as the computer player does (player/game_view.h) and says what
// changed since its last look: the map chosen, each move made (by either
// side, whoever made it: "Blue jumps from c3 to c5, taking 2"), the scores,
// whose turn it is, a blocked player, the winner, the menu. It also reads the
// board row by row. Cells are named by column a to h from the left and row
// 1 to 8 from the top. Pure: the page's glue (narration/page.cpp) passes it
// the game's state and passes its words on.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "player/game_view.h"

namespace narration {

class Narrator {
 public:
  // The sentences for what changed since the last look; none when nothing
  // did. `map` is the map being played (0 before any).
  std::vector<std::string> look(const player::GameView& view, int map);

 private:
  void on_board(const player::GameView& view, int map, std::vector<std::string>* said);
  void to_menu(const player::GameView& view, std::vector<std::string>* said);

  std::optional<player::GameView> last_;
  int selected_ = -1;     // the mover's selected piece, seen in an earlier look
  bool blocked_ = false;  // the blocked player has been named
};

// "c3" for cell index 18.
std::string cell_name(int index);
// The board as eight lines, row 1 first, then the scores and whose turn it
// is; on the menu, that no board is up.
std::string board_in_words(const player::GameView& view);

}  // namespace narration
