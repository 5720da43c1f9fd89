#include "narration/narrator.h"

#include <cstdint>

#include "game/GAME.h"

namespace narration {
namespace {

using engine::Side;
using player::GameView;

bool OnMenu(int turn) { return turn == kChoosingMap || turn == kMenuDue; }

const char* Name(Side side) { return side == Side::Red ? "Red" : "Blue"; }
Side Other(Side side) { return side == Side::Red ? Side::Blue : Side::Red; }

int Count(std::uint64_t bits) { return __builtin_popcountll(bits); }

std::uint64_t PiecesOf(const engine::Position& p, Side side) {
  return side == Side::Red ? p.red : p.blue;
}

std::uint64_t Empty(const engine::Position& p) { return ~(p.red | p.blue | p.rocks); }

int Lowest(std::uint64_t bits) { return bits ? __builtin_ctzll(bits) : -1; }

std::string Scores(const engine::Position& p) {
  return "Red " + std::to_string(Count(p.red)) + ", Blue " + std::to_string(Count(p.blue)) + ".";
}

std::string ToMove(Side side) { return std::string(Name(side)) + " to move."; }

// The move `mover` made between two boards: the one cell it newly holds
// that was empty, the piece it left (a jump) or the one it had selected (a
// step), and the pieces it took. Empty when the boards show no single move.
std::string MoveBetween(const engine::Position& before, const engine::Position& after, Side mover,
                        int selected) {
  const std::uint64_t mine_before = PiecesOf(before, mover);
  const std::uint64_t mine_after = PiecesOf(after, mover);
  const std::uint64_t arrived = mine_after & Empty(before);
  if (Count(arrived) != 1) return "";
  const int to = Lowest(arrived);
  const int taken = Count(mine_after & PiecesOf(before, Other(mover)));
  const std::uint64_t left = mine_before & ~mine_after;
  std::string words = Name(mover);
  if (left) {
    words += " jumps from " + CellName(Lowest(left)) + " to " + CellName(to);
  } else if (selected >= 0) {
    words += " steps from " + CellName(selected) + " to " + CellName(to);
  } else {
    words += " steps to " + CellName(to);
  }
  if (taken > 0) words += ", taking " + std::to_string(taken);
  return words + ".";
}

bool BoardFull(const engine::Position& p) { return Empty(p) == 0; }

}  // namespace

std::string CellName(int index) {
  return std::string(1, static_cast<char>('a' + engine::column_of(index) - 1)) +
         std::to_string(engine::row_of(index));
}

std::vector<std::string> Narrator::Look(const GameView& view, int map) {
  std::vector<std::string> said;
  if (OnMenu(view.turn)) {
    if (!last_ || !OnMenu(last_->turn)) ToMenu(view, &said);
  } else {
    OnBoard(view, map, &said);
  }
  last_ = view;
  return said;
}

void Narrator::ToMenu(const GameView& view, std::vector<std::string>* said) {
  if (last_ && !OnMenu(last_->turn)) {
    const engine::Position& now = view.position;
    // The last move may end the game within its own pass.
    if (!blocked_ && now != last_->position) {
      const std::string move = MoveBetween(last_->position, now, last_->to_move, selected_);
      if (!move.empty()) said->push_back(move);
    }
    const int red = Count(now.red), blue = Count(now.blue);
    if (red + blue > 0 && (BoardFull(now) || red == 0 || blue == 0)) {
      said->push_back(std::string(red >= blue ? "Red" : "Blue") + " kestrates! " + Scores(now));
    } else {
      said->push_back("New game.");
    }
  }
  said->push_back("The menu: choose a map from 1 to 5, or Quit.");
  selected_ = -1;
  blocked_ = false;
}

void Narrator::OnBoard(const GameView& view, int map, std::vector<std::string>* said) {
  const bool fresh = !last_ || OnMenu(last_->turn);
  if (fresh) {
    said->push_back("Map " + std::to_string(map) + ". " + Scores(view.position));
    said->push_back(ToMove(view.to_move));
  } else if (view.to_move != last_->to_move) {
    const std::string move = MoveBetween(last_->position, view.position, last_->to_move, selected_);
    if (!move.empty()) said->push_back(move);
    said->push_back(Scores(view.position));
    said->push_back(ToMove(view.to_move));
    selected_ = -1;
    blocked_ = false;
  }
  if (view.selected >= 0) selected_ = view.selected;
  if (view.blocked && !blocked_) {
    blocked_ = true;
    said->push_back(std::string(Name(view.to_move)) + " cannot move: the empty cells go to " +
                    Name(Other(view.to_move)) + ".");
  }
}

std::string BoardInWords(const GameView& view) {
  if (OnMenu(view.turn)) return "The menu is showing: there is no board yet.";
  const engine::Position& p = view.position;
  const auto what = [&p](int c, int r) {
    const std::uint64_t bit = std::uint64_t{1} << engine::cell(c, r);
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
  return text + Scores(p) + " " + ToMove(view.to_move);
}

}  // namespace narration
