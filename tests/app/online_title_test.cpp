// The window's title while online, for each standing of the table.

#include "app/online_title.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app::Standing;
using Friend = Standing::Friend;

Standing at(bool connected, bool mine_red, Friend other, std::string invite = "") {
  Standing s;
  s.ever_connected = true;
  s.connected = connected;
  s.mine_red = mine_red;
  s.other = other;
  s.invite = std::move(invite);
  s.server = "http://127.0.0.1:8080/";
  return s;
}

TEST(OnlineTitle, SaysWhereTheTableStands) {
  Standing first = at(false, true, Friend::Open);
  first.ever_connected = false;
  Standing watching = at(true, true, Friend::Open);
  watching.watching = true;
  const std::vector<std::pair<Standing, std::string>> cases = {
      {first, "Kestrate X - connecting to http://127.0.0.1:8080/"},
      {at(true, true, Friend::Open, "http://h/#game=K7M4QX&key=k"),
       "Kestrate X - invite: http://h/#game=K7M4QX&key=k"},
      {at(true, true, Friend::Open), "Kestrate X - waiting for Blue to join"},
      {at(true, true, Friend::Here, "http://h/#game=K7M4QX&key=k"),
       "Kestrate X - playing Blue online"},
      {at(true, false, Friend::Here), "Kestrate X - playing Red online"},
      {at(true, true, Friend::Away), "Kestrate X - Blue is away, waiting"},
      {at(true, false, Friend::Away), "Kestrate X - Red is away, waiting"},
      {at(false, true, Friend::Here), "Kestrate X - reconnecting to http://127.0.0.1:8080/"},
      {watching, "Kestrate X - watching online"},
  };
  for (const auto& [standing, title] : cases) EXPECT_EQ(app::online_title(standing), title);
}

}  // namespace
