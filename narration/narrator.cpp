#include "narration/narrator.h"

#include <cstdint>

#include "engine/bitboard.h"
#include "game/GAME.h"

namespace narration {
namespace {

using engine::other;
using engine::Side;
using engine::bits::count;
using engine::bits::lowest;
using player::GameView;

bool on_menu(int turn) { return turn == kChoosingMap || turn == kMenuDue; }

const char* name_of(Side side) { return side == Side::Red ? "Red" : "Blue"; }

std::uint64_t pieces_of(const engine::Position& p, Side side) {
  return side == Side::Red ? p.red : p.blue;
}

std::uint64_t empty_of(const engine::Position& p) { return ~(p.red | p.blue | p.rocks); }

std::string scores(const engine::Position& p) {
  return "Red " + std::to_string(count(p.red)) + ", Blue " + std::to_string(count(p.blue)) + ".";
}

std::string to_move_words(Side side) { return std::string(name_of(side)) + " to move."; }

// The move `mover` made between two boards: the one cell it newly holds
// that was empty, the piece it left (a jump) or the one it had selected (a
// step), and the pieces it took. Empty when the boards show no single move.
std::string move_between(const engine::Position& before, const engine::Position& after, Side mover,
                         int selected) {
  const std::uint64_t mine_before = pieces_of(before, mover);
  const std::uint64_t mine_after = pieces_of(after, mover);
  const std::uint64_t arrived = mine_after & empty_of(before);
  if (count(arrived) != 1) return "";
  const int to = lowest(arrived);
  const int taken = count(mine_after & pieces_of(before, other(mover)));
  const std::uint64_t left = mine_before & ~mine_after;
  std::string words = name_of(mover);
  if (left) {
    words += " jumps from " + cell_name(lowest(left)) + " to " + cell_name(to);
  } else if (selected >= 0) {
    words += " steps from " + cell_name(selected) + " to " + cell_name(to);
  } else {
    words += " steps to " + cell_name(to);
  }
  if (taken > 0) words += ", taking " + std::to_string(taken);
  return words + ".";
}

bool board_full(const engine::Position& p) { return empty_of(p) == 0; }

}  // namespace

std::string cell_name(int index) {
  return std::string(1, static_cast<char>('a' + engine::column_of(index) - 1)) +
         std::to_string(engine::row_of(index));
}

std::vector<std::string> Narrator::look(const GameView& view, int map) {
  std::vector<std::string> said;
  if (on_menu(view.turn)) {
    if (!last_ || !on_menu(last_->turn)) to_menu(view, &said);
  } else {
    on_board(view, map, &said);
  }
  last_ = view;
  return said;
}

void Narrator::to_menu(const GameView& view, std::vector<std::string>* said) {
  if (last_ && !on_menu(last_->turn)) {
    const engine::Position& now = view.position;
    // The last move may end the game within its own pass.
    if (!blocked_ && now != last_->position) {
      const std::string move = move_between(last_->position, now, last_->to_move, selected_);
      if (!move.empty()) said->push_back(move);
    }
    const int red = count(now.red), blue = count(now.blue);
    if (red + blue > 0 && (board_full(now) || red == 0 || blue == 0)) {
      said->push_back(std::string(red >= blue ? "Red" : "Blue") + " kestrates! " + scores(now));
    } else {
      said->push_back("New game.");
    }
  }
  said->push_back("The menu: choose a map from 1 to 5, or Quit.");
  selected_ = -1;
  blocked_ = false;
}

void Narrator::on_board(const GameView& view, int map, std::vector<std::string>* said) {
  const bool fresh = !last_ || on_menu(last_->turn);
  if (fresh) {
    said->push_back("Map " + std::to_string(map) + ". " + scores(view.position));
    said->push_back(to_move_words(view.to_move));
  } else if (view.to_move != last_->to_move) {
    const std::string move =
        move_between(last_->position, view.position, last_->to_move, selected_);
    if (!move.empty()) said->push_back(move);
    said->push_back(scores(view.position));
    said->push_back(to_move_words(view.to_move));
    selected_ = -1;
    blocked_ = false;
  }
  if (view.selected >= 0) selected_ = view.selected;
  if (view.blocked && !blocked_) {
    blocked_ = true;
    said->push_back(std::string(name_of(view.to_move)) + " cannot move: the empty cells go to " +
                    name_of(other(view.to_move)) + ".");
  }
}

std::string board_in_words(const GameView& view) {
  if (on_menu(view.turn)) return "The menu is showing: there is no board yet.";
  const engine::Position& p = view.position;
  const auto what = [&p](int c, int r) {
    const std::uint64_t bit = engine::bits::bit(engine::cell(c, r));
    return p.red & bit ? "red" : p.blue & bit ? "blue" : p.rocks & bit ? "rock" : "empty";
  };
  const auto column = [](int c) { return std::string(1, static_cast<char>('a' + c - 1)); };
  std::string text;
  for (int r = 1; r <= 8; ++r) {
    text += "Row " + std::to_string(r) + ":";
    // A run of like cells in one phrase: "b to g empty".
    for (int c = 1; c <= 8;) {
      int end = c;
      while (end < 8 && std::string(what(end + 1, r)) == what(c, r)) ++end;
      text += std::string(c == 1 ? " " : ", ") + column(c) + (end > c ? " to " + column(end) : "") +
              " " + what(c, r);
      c = end + 1;
    }
    text += ".\n";
  }
  return text + scores(p) + " " + to_move_words(view.to_move);
}

}  // namespace narration
