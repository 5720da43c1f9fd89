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
        return Failed("option '--level' takes a level from 1 to 5, not '" + value + "'");
      }
      line.options.level = static_cast<int>(level);
      level_given = true;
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
  return line;
}

std::string usage(const std::string& program) {
  return "Usage: " + program +
         " [--computer red|blue [--level 1-5] [--seed N]] [--scale N]\n"
         "       " +
         program +
         " --help | --version\n"
         "Kestrate X, a board game for two players at one mouse.\n"
         "\n"
         "  --computer red|blue  the computer plays that colour, you the other\n"
         "  --level 1-5          how far ahead the computer looks (3 when left out)\n"
         "  --seed N             the computer's choice among equal moves follows N, so that\n"
         "                       the same clicks replay the same game\n"
         "  --scale N            show every pixel of the game as N x N screen pixels\n"
         "                       (1 to 16; without it the picture fits the screen)\n"
         "  --help               show this help and end\n"
         "  --version            show the version and end\n";
}

std::string version_line() { return std::string("kestrate (Kestrate X) ") + KX_VERSION + "\n"; }

}  // namespace app
