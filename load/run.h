// One load run: tables created through the API, both seats of each on their
// own sockets playing random legal moves at a given total rate, the figures
// measured while they play, and at the end every table's record on the server
// checked against the moves its clients made.
#pragma once

#include <string>
#include <vector>

#include "load/http_client.h"

namespace load {

struct Options {
  Url url;
  int tables = 100;
  double rate = 0;      // moves a second over all tables; 0: as fast as the seats may
  double seconds = 30;  // how long the seats play (a bound when rounds is set)
  int rounds = 0;       // >0: each table plays this many whole rounds, then stops
  int threads = 4;
  double connect_rate = 4000;  // new sockets a second, so that the listen queue keeps up
  std::vector<int> pids;       // the server processes, for their memory and processor use
  int kill_pid = 0;            // SIGKILLed once kill_after_moves moves were made
  long kill_after_moves = 0;
  std::string report;  // a JSON file with every figure, for scripts and tests
};

// Prints the figures on standard output; 0 when every record matched, 1 not.
int run(const Options& options);

}  // namespace load
