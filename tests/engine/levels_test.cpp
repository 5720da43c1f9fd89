// The table of levels is the one source of their numbers: the browser page's
// list of levels, written in script, must offer the same levels and default.
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/levels.h"

namespace {

// The number after "const NAME = " in the page's script, or -1.
int ScriptConstant(const std::string& script, const std::string& name) {
  std::smatch m;
  if (!std::regex_search(script, m, std::regex("const " + name + " = ([0-9]+);"))) return -1;
  return std::stoi(m[1]);
}

TEST(Levels, ThePageOffersTheTablesLevelsAndDefault) {
  std::ifstream in(KX_SOURCE_DIR "/web/computer.js");
  ASSERT_TRUE(in) << "web/computer.js";
  std::ostringstream script;
  script << in.rdbuf();
  EXPECT_EQ(ScriptConstant(script.str(), "LEVELS"), engine::kLevels);
  EXPECT_EQ(ScriptConstant(script.str(), "DEFAULT_LEVEL"), engine::kDefaultLevel);
}

TEST(Levels, ASeededSearchHasNoClockAndAnUnseededOneTheLevelsCap) {
  for (int level = 1; level <= engine::kLevels; ++level) {
    const engine::LevelSetting& row = engine::kLevelTable[level - 1];
    const engine::Limits seeded = engine::play_limits(level, 42);
    EXPECT_EQ(seeded.movetime_ms, 0) << level;
    EXPECT_EQ(seeded.seed, 42u) << level;
    EXPECT_EQ(seeded.nodes, row.nodes) << level;
    EXPECT_EQ(seeded.depth, row.depth) << level;
    EXPECT_EQ(engine::play_limits(level, std::nullopt).movetime_ms, row.time_cap_ms) << level;
  }
}

}  // namespace
