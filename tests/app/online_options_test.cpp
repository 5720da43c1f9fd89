// The command line's online play: --host, --colour, --online and the
// kestrate: link a desktop hands over, and what cannot go together.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

namespace {

using app::CommandLine;
using app::HostColour;
using Action = CommandLine::Action;

const std::string kKey = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN-_0";
// Built from kKey, which must stay defined above it: constants in one file are initialised in the
// order they are written.
const std::string kInvite = "https://example.org/#game=K7M4QX&key=" + kKey;

// Takes the words by value so that the program's name can go in front of them, as argv[0]. That
// insertion must come before the pointers are gathered, because it can move the strings; the
// pointers then hold only until this call returns.
CommandLine parse(std::vector<std::string> words) {
  words.insert(words.begin(), "kestrate");
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  return app::parse_command_line(static_cast<int>(argv.size()), argv.data());
}

struct Hosting {
  std::vector<std::string> words;
  std::string server;  // "" for the default one
  HostColour colour;
};

// The cases cover a value after a space and after '=', and --colour on either side of --host. A
// bare --host followed by another option must not take that option as its address. Red is the
// colour when none is given, and an address written without a final slash is read back with one.
TEST(OnlineOptions, HostMakesATableOnTheServerNamedOrTheDefault) {
  const std::vector<Hosting> cases = {
      {{"--host", "http://127.0.0.1:8080"}, "http://127.0.0.1:8080/", HostColour::Red},
      {{"--host=https://example.org/kx", "--colour", "blue"},
       "https://example.org/kx/",
       HostColour::Blue},
      {{"--colour=random", "--host", "http://lan-box"}, "http://lan-box/", HostColour::Random},
      {{"--host"}, "", HostColour::Red},
      {{"--host", "--colour", "blue"}, "", HostColour::Blue},
      {{"--host", "--scale", "2"}, "", HostColour::Red},
  };
  for (const Hosting& c : cases) {
    // The cases share the same assertions, so the words are printed to tell which case failed.
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const CommandLine line = parse(c.words);
    ASSERT_EQ(line.action, Action::Play) << line.error;
    EXPECT_TRUE(line.options.host);
    // An unset server is compared as "", the mark the cases use for the default, and is never
    // looked through.
    EXPECT_EQ(line.options.host_server ? line.options.host_server->url() : "", c.server);
    EXPECT_EQ(line.options.host_colour, c.colour);
    EXPECT_FALSE(line.options.online);
  }
}

// The same link must come out of both spellings of --online and out of the bare link word, with
// its prefix removed. The capital spelling shows that the prefix is matched whatever its case.
TEST(OnlineOptions, OnlineAndAKestrateLinkPlayTheLinksSeat) {
  for (const std::vector<std::string>& words :
       std::vector<std::vector<std::string>>{{"--online", kInvite},
                                             {"--online=" + kInvite, "--scale", "2"},
                                             {"kestrate:" + kInvite},
                                             {"KESTRATE:" + kInvite}}) {
    SCOPED_TRACE(::testing::PrintToString(words));
    const CommandLine line = parse(words);
    ASSERT_EQ(line.action, Action::Play) << line.error;
    // An assertion that ends the test, because the next check reads through this optional.
    ASSERT_TRUE(line.options.online);
    EXPECT_EQ(line.options.online->url(), kInvite);
    EXPECT_FALSE(line.options.host);
    EXPECT_FALSE(line.options.invite);
  }
}

TEST(OnlineOptions, InviteGoesWithOnlineAndIsALink) {
  // Same table and key as kInvite but another address, so a parser that swapped the two links
  // would be caught.
  const std::string host = "http://127.0.0.1:8080/#game=K7M4QX&key=" + kKey;
  const CommandLine line = parse({"--online", host, "--invite", kInvite});
  ASSERT_EQ(line.action, Action::Play) << line.error;
  ASSERT_TRUE(line.options.invite);
  EXPECT_EQ(line.options.invite->url(), kInvite);
  EXPECT_EQ(line.options.online->url(), host);
}

// Messages are compared whole, so a change of wording in the parser must be repeated here.
// "--host=" counts as an empty address and is refused, although a bare "--host" is accepted and
// means the default server. An --invite beside --host still asks for --online.
TEST(OnlineOptions, EachFaultIsNamedInOneLine) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--host", "ftp://x"},
       "option '--host': the address must start with http://, https://, ws:// or wss://"},
      {{"--host="},
       "option '--host': the address must start with http://, https://, ws:// or wss://"},
      {{"--host", "--host"}, "option '--host' is given twice"},
      {{"--colour", "blue"}, "option '--colour' needs '--host'"},
      {{"--host", "--colour", "green"}, "option '--colour' takes red, blue or random, not 'green'"},
      {{"--online"}, "option '--online' needs a value"},
      {{"--online", "https://example.org/"},
       "option '--online': the link names no table (#game=...)"},
      {{"--online", kInvite, "--online", kInvite}, "option '--online' is given twice"},
      {{"kestrate:nothing"},
       "the link 'kestrate:nothing': the address must start with http://, https://, ws:// or "
       "wss://"},
      {{"--online", kInvite, "kestrate:" + kInvite}, "only one link can be opened"},
      {{"--host", "--online", kInvite}, "'--host' makes a new table; it cannot also open a link"},
      {{"--computer", "red", "--host"}, "'--computer' plays here; it cannot play online too"},
      {{"--invite", kInvite}, "option '--invite' needs '--online'"},
      {{"--host", "--invite", kInvite}, "option '--invite' needs '--online'"},
      {{"--online", kInvite, "--invite", "https://example.org/"},
       "option '--invite': the link names no table (#game=...)"},
      {{"--online", kInvite, "--invite", kInvite, "--invite", kInvite},
       "option '--invite' is given twice"},
  };
  for (const auto& [words, error] : cases) {
    SCOPED_TRACE(::testing::PrintToString(words));
    const CommandLine line = parse(words);
    // Checked without ending the test, so a wrong action still lets the message and the remaining
    // cases be compared.
    EXPECT_EQ(line.action, Action::Error);
    EXPECT_EQ(line.error, error);
  }
}

}  // namespace
