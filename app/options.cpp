// Decoding of the command line: long options with their value as the next
// word or after '='; anything unknown, repeated or out of range is an error
// that names the word at fault.

#include "app/options.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display_scale.h"
#include "support/COMMAND_LINE.h"

#ifndef KX_VERSION
#define KX_VERSION "unknown"
#endif

namespace app {
namespace {

using kx::parse_whole_number;

struct Reader {
  std::vector<std::string> words;
  std::size_t next = 0;

  // The value of option `name`: after '=' in `inline_value`, else the next word.
  bool Value(const std::string& name, const std::optional<std::string>& inline_value,
             std::string* value, std::string* error) {
    if (inline_value) {
      *value = *inline_value;
      return true;
    }
    if (next >= words.size()) {
      *error = "option '" + name + "' needs a value";
      return false;
    }
    *value = words[next++];
    return true;
  }
};

CommandLine Failed(const std::string& why) {
  CommandLine line;
  line.action = CommandLine::Action::Error;
  line.error = why;
  return line;
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
  Reader in;
  for (int i = 1; i < argc; ++i) in.words.emplace_back(argv[i] ? argv[i] : "");
  CommandLine line;
  bool level_given = false;
  bool colour_given = false;
  while (in.next < in.words.size()) {
    const std::string word = in.words[in.next++];
    const kx::OptionWord split = kx::split_option_word(word);
    const std::string& name = split.name;
    const std::optional<std::string>& inline_value = split.inline_value;
    std::string value;
    std::string error;
    if (name == "--help" || name == "-h" || name == "--version") {
      if (inline_value) return Failed("option '" + name + "' takes no value");
      // The first of them wins; nothing after it is looked at.
      line.action = name == "--version" ? CommandLine::Action::Version : CommandLine::Action::Help;
      return line;
    } else if (name == "--computer") {
      if (line.options.computer) return Failed("option '--computer' is given twice");
      if (!in.Value(name, inline_value, &value, &error)) return Failed(error);
      if (value == "red") {
        line.options.computer = Colour::Red;
      } else if (value == "blue") {
        line.options.computer = Colour::Blue;
      } else {
        return Failed("option '--computer' takes red or blue, not '" + value + "'");
      }
    } else if (name == "--level") {
      if (level_given) return Failed("option '--level' is given twice");
      if (!in.Value(name, inline_value, &value, &error)) return Failed(error);
      std::uint64_t level = 0;
      if (!parse_whole_number(value, kLowestLevel, kHighestLevel, &level)) {
        return Failed("option '--level' takes a level from " + std::to_string(kLowestLevel) +
                      " to " + std::to_string(kHighestLevel) + ", not '" + value + "'");
      }
      line.options.level = static_cast<int>(level);
      level_given = true;
      line.options.level_given = true;
    } else if (name == "--seed") {
      if (line.options.seed) return Failed("option '--seed' is given twice");
      if (!in.Value(name, inline_value, &value, &error)) return Failed(error);
      std::uint64_t seed = 0;
      if (!parse_whole_number(value, 0, UINT64_MAX, &seed)) {
        return Failed("option '--seed' takes a whole number, not '" + value + "'");
      }
      line.options.seed = seed;
    } else if (name == "--scale") {
      if (line.options.scale) return Failed("option '--scale' is given twice");
      if (!in.Value(name, inline_value, &value, &error)) return Failed(error);
      std::uint64_t scale = 0;
      if (!parse_whole_number(value, 1, plat::kLargestForcedScale, &scale)) {
        return Failed("option '--scale' takes a whole factor from 1 to " +
                      std::to_string(plat::kLargestForcedScale) + ", not '" + value + "'");
      }
      line.options.scale = static_cast<int>(scale);
    } else if (name == "--online") {
      if (line.options.online) return Failed("option '--online' is given twice");
      if (!in.Value(name, inline_value, &value, &error)) return Failed(error);
      std::optional<net::Link> link = net::parse_link(value, &error);
      if (!link) return Failed("option '--online': " + error);
      line.options.online = link;
    } else if (name == "--invite") {
      if (line.options.invite) return Failed("option '--invite' is given twice");
      if (!in.Value(name, inline_value, &value, &error)) return Failed(error);
      std::optional<net::Link> link = net::parse_link(value, &error);
      if (!link) return Failed("option '--invite': " + error);
      line.options.invite = link;
    } else if (name == "--host") {
      if (line.options.host) return Failed("option '--host' is given twice");
      line.options.host = true;
      // The server may be left out (the default one); an option after it is not one.
      const bool named = inline_value ||
                         (in.next < in.words.size() && in.words[in.next].rfind("-", 0) != 0);
      if (named) {
        in.Value(name, inline_value, &value, &error);
        std::optional<net::Server> server = net::parse_server(value, &error);
        if (!server) return Failed("option '--host': " + error);
        line.options.host_server = server;
      }
    } else if (name == "--colour") {
      if (colour_given) return Failed("option '--colour' is given twice");
      if (!in.Value(name, inline_value, &value, &error)) return Failed(error);
      if (value == "red") {
        line.options.host_colour = HostColour::Red;
      } else if (value == "blue") {
        line.options.host_colour = HostColour::Blue;
      } else if (value == "random") {
        line.options.host_colour = HostColour::Random;
      } else {
        return Failed("option '--colour' takes red, blue or random, not '" + value + "'");
      }
      colour_given = true;
    } else if (net::has_link_scheme(word)) {
      // What a desktop hands over for a kestrate: link.
      if (line.options.online) return Failed("only one link can be opened");
      std::optional<net::Link> link = net::parse_link(word, &error);
      if (!link) return Failed("the link '" + word + "': " + error);
      line.options.online = link;
    } else if (name == "--reset-settings") {
      if (inline_value) return Failed("option '--reset-settings' takes no value");
      if (line.options.reset_settings) return Failed("option '--reset-settings' is given twice");
      line.options.reset_settings = true;
    } else if (word.rfind("-", 0) == 0 && word != "-") {
      return Failed("unknown option '" + name + "'");
    } else {
      return Failed("unexpected argument '" + word + "'");
    }
  }
  if (!line.options.computer && (level_given || line.options.seed)) {
    return Failed(std::string("option '") + (level_given ? "--level" : "--seed") +
                  "' needs '--computer red' or '--computer blue'");
  }
  if (colour_given && !line.options.host) {
    return Failed("option '--colour' needs '--host'");
  }
  if (line.options.invite && !line.options.online) {
    return Failed("option '--invite' needs '--online'");
  }
  if (line.options.host && line.options.online) {
    return Failed("'--host' makes a new table; it cannot also open a link");
  }
  if (line.options.computer && (line.options.host || line.options.online)) {
    return Failed("'--computer' plays here; it cannot play online too");
  }
  return line;
}

namespace {

// The word an error line names first, between its first pair of quotes.
std::string named_word(const std::string& error) {
  const std::size_t open = error.find('\'');
  const std::size_t close = open == std::string::npos ? open : error.find('\'', open + 1);
  return close == std::string::npos ? "" : error.substr(open + 1, close - open - 1);
}

// Leaves out the option `name` (as "--name=value", or "--name" and the word
// after it unless that is an option too), or the stray word `name`; false
// when it is not there.
bool leave_out(std::vector<std::string>* words, const std::string& name) {
  const bool option = name.rfind("--", 0) == 0;
  for (auto at = words->begin(); at != words->end(); ++at) {
    if (*at != name && !(option && at->rfind(name + "=", 0) == 0)) continue;
    const bool valued = option && *at == name && at + 1 != words->end() &&
                        (at + 1)->rfind("--", 0) != 0;
    words->erase(at, at + (valued ? 2 : 1));
    return true;
  }
  return false;
}

}  // namespace

CommandLine parse_forgiving(int argc, const char* const* argv, std::vector<std::string>* left_out) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.emplace_back(argv[i] ? argv[i] : "");
  for (;;) {
    std::vector<const char*> line{"page"};
    for (const std::string& w : words) line.push_back(w.c_str());
    const CommandLine read = parse_command_line(static_cast<int>(line.size()), line.data());
    if (read.action != CommandLine::Action::Error) return read;
    left_out->push_back(read.error);
    if (!leave_out(&words, named_word(read.error))) return CommandLine{};
  }
}

std::string usage(const std::string& program) {
  const std::string levels = std::to_string(kLowestLevel) + "-" + std::to_string(kHighestLevel);
  return "Usage: " + program + " [--computer red|blue [--level " + levels +
         "] [--seed N]] [--scale N]\n"
         "       " +
         program +
         " --reset-settings [options]\n"
         "       " +
         program +
         " --host [SERVER] [--colour red|blue|random] [--scale N]\n"
         "       " +
         program +
         " --online LINK [--invite LINK] [--scale N]\n"
         "       " +
         program +
         " --help | --version\n"
         "Kestrate X, a board game for two players at one mouse.\n"
         "\n"
         "  --computer red|blue  the computer plays that colour, you the other\n"
         "  --level " +
         levels + "          how far ahead the computer looks (" + std::to_string(kDefaultLevel) +
         " when left out)\n"
         "  --seed N             the computer's choice among equal moves follows N, so that\n"
         "                       the same clicks replay the same game\n"
         "  --scale N            show every pixel of the game as N x N screen pixels\n"
         "                       (1 to 16; without it the picture fits the screen)\n"
         "  --host [SERVER]      make a table on SERVER (http:// or https://; without it\n"
         "                       KESTRATE_SERVER, else " +
         std::string(kDefaultServer) +
         ")\n"
         "                       and play its host's seat; the invite link to hand a\n"
         "                       friend is printed, put on the clipboard and shown in\n"
         "                       the window's title\n"
         "  --colour red|blue|random  the host's seat (red when left out)\n"
         "  --online LINK        play the seat of a host or invite link, or watch a\n"
         "                       watch link (a kestrate: link does the same)\n"
         "  --invite LINK        with --online: the invite to hand a friend, shown as\n"
         "                       --host shows it (the menu's Play a friend online)\n"
         "  --reset-settings     forget the choices remembered from the menu (the\n"
         "                       opponent, the level, full screen)\n"
         "  --help               show this help and end\n"
         "  --version            show the version and end\n";
}

std::string version_line() { return std::string("kestrate (Kestrate X) ") + KX_VERSION + "\n"; }

}  // namespace app
