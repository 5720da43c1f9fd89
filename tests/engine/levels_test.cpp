// The table of levels is the one source of their numbers: the browser page's
// list of levels, written in script, must offer the same levels and default.
#include <string>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/levels.h"
#include "testing/page_constant.h"

namespace {

TEST(Levels, ThePageOffersTheTablesLevelsAndDefault) {
  const std::string page = KX_SOURCE_DIR "/web/computer.js";
  EXPECT_EQ(testing_page::page_constant(page, "LEVELS"), engine::kLevels);
  EXPECT_EQ(testing_page::page_constant(page, "DEFAULT_LEVEL"), engine::kDefaultLevel);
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
