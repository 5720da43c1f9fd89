// The line protocol of kestrate-engine: one command a line on the input, one
// answer a line on the output (README, "The engine program").
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace engine {

class Session {
 public:
  // Answers one command line on `out`; false when the line was `quit`.
  bool handle(const std::string& line, std::ostream& out);
  const Position& position() const { return position_; }

 private:
  void set_position(const std::vector<std::string>& words, std::ostream& out);
  void perft_command(const std::vector<std::string>& words, std::ostream& out);
  void go(const std::vector<std::string>& words, std::ostream& out);

  Position position_ = start_position(1);
  std::vector<Position> earlier_;  // the game before position_, for repetitions
  Searcher searcher_;
};

// Runs a session until `quit` or the end of the input; the exit status.
int run_protocol(std::istream& in, std::ostream& out);

}  // namespace engine
