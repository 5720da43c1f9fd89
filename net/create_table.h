// Asks a server for a new table (POST /api/games) and reads its answer: the
// host's seat and the links to hand out. Waits for the answer, up to a
// deadline; run before the window opens.
#pragma once

#include <optional>
#include <string>

#include "net/link.h"

namespace net {

struct CreatedTable {
  std::string colour;  // the host's seat: "red" or "blue"
  Link host;
  Link invite;
  Link watch;
};

// `colour`: "red", "blue" or "random". On failure, `error` says why in one line.
std::optional<CreatedTable> create_table(const Server& server, const std::string& colour,
                                         std::string* error);

// The answer's body read as the server's contract says (for a status of 201).
std::optional<CreatedTable> read_created_table(const std::string& body, std::string* error);

}  // namespace net
