// The title's words for each standing.

#include "app/online_title.h"

namespace app {
namespace {

constexpr const char* kName = "Kestrate X";

std::string With(const std::string& what) { return std::string(kName) + " - " + what; }

}  // namespace

std::string TitleFor(const Standing& standing) {
  if (!standing.connected) {
    return With((standing.ever_connected ? "reconnecting to " : "connecting to ") +
                standing.server);
  }
  if (standing.watching) return With("watching online");
  const std::string theirs = standing.mine_red ? "Blue" : "Red";
  switch (standing.other) {
    case Standing::Friend::Open:
      return With(standing.invite.empty() ? "waiting for " + theirs + " to join"
                                          : "invite: " + standing.invite);
    case Standing::Friend::Away:
      return With(theirs + " is away, waiting");
    case Standing::Friend::Here:
      break;
  }
  // Against whom, as one says "playing Blue": the friend's colour, as in the
  // lines before and after it.
  return With("playing " + theirs + " online");
}

}  // namespace app
