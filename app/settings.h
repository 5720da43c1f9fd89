// The choices a person made in the program's menu, kept from run to run in
// $XDG_CONFIG_HOME/kestrate/settings (~/.config when that is unset): a few
// lines of name=value. Read once at start, where it enters, and checked
// whole: a file with anything wrong in it is ignored, with one line saying
// so. Written whole and atomically (a new file renamed over the old), so
// that a crash mid-write leaves the old choices or the new, never half.
#pragma once

#include <optional>
#include <string>

#include "app/options.h"

namespace app {

struct Settings {
  std::optional<Colour> computer;  // none: two players
  int level = kDefaultLevel;
  bool full_screen = false;
  friend bool operator==(const Settings& a, const Settings& b) {
    return a.computer == b.computer && a.level == b.level && a.full_screen == b.full_screen;
  }
};

// The settings file's path from the environment; none when neither
// XDG_CONFIG_HOME nor HOME names an absolute folder.
std::optional<std::string> settings_path();

// The text of a file and back. Parse answers false, with what is wrong in
// *why, for anything but the lines Format writes (in any order, comments and
// blank lines aside).
std::string format_settings(const Settings& settings);
bool parse_settings(const std::string& text, Settings* out, std::string* why);

// The settings at `path`: the defaults when there is no file; the defaults
// and one line in *complaint when the file cannot be read or is damaged.
Settings load_settings(const std::string& path, std::string* complaint);
// Writes them (the folder made if need be); false with the reason in *why.
bool save_settings(const std::string& path, const Settings& settings, std::string* why);
// Forgets them: the file removed (no file is no error).
bool forget_settings(const std::string& path, std::string* why);

}  // namespace app
