// The tournament's statistics and its match of two engine programs.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tools/match_statistics.h"

namespace {

TEST(MatchStatistics, EloOfAScoreAndItsInterval) {
  EXPECT_DOUBLE_EQ(engine::elo_of_score(0.5), 0);
  EXPECT_NEAR(engine::elo_of_score(0.75), 190.85, 0.01);
  EXPECT_NEAR(engine::elo_of_score(engine::score_of_elo(-120)), -120, 1e-9);
  // 100 pairs, a quarter won twice, half split, a quarter lost twice: even, about +-70.
  std::vector<double> units(25, 1.0);
  units.insert(units.end(), 50, 0.5);
  units.insert(units.end(), 25, 0.0);
  const engine::EloEstimate e = engine::estimate_elo(units);
  EXPECT_NEAR(e.elo, 0, 1e-9);
  EXPECT_NEAR(e.high, -e.low, 1e-9);
  EXPECT_NEAR(e.high, engine::elo_of_score(0.5 + 1.959964 * 0.5 / std::sqrt(2.0) / 10), 1e-6);
}

TEST(MatchStatistics, TheSequentialTestDecidesOnlyWhenTheResultsAreClear) {
  const engine::SprtTest t{0, 20, 0.05, 0.05};
  EXPECT_NEAR(t.upper_bound(), std::log(19.0), 1e-12);
  EXPECT_NEAR(t.lower_bound(), -std::log(19.0), 1e-12);
  const std::vector<double> few = {1, 0.5, 0, 1};
  EXPECT_EQ(t.verdict(few), engine::SprtTest::Verdict::Continue);
  // Winning 60 % of the points for long is more than 20 Elo; 50 % is not.
  std::vector<double> strong, even;
  for (int k = 0; k < 2000; k++) {
    strong.push_back(k % 5 < 3 ? 1.0 : 0.0);
    even.push_back(k % 2 ? 1.0 : 0.0);
  }
  EXPECT_EQ(t.verdict(strong), engine::SprtTest::Verdict::AcceptH1);
  EXPECT_EQ(t.verdict(even), engine::SprtTest::Verdict::AcceptH0);
}

std::string Tournament(const std::string& arguments, int* status) {
  const std::string command = std::string(KX_TOURNAMENT_PROGRAM " ") + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  for (std::size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  const int raw = pipe ? pclose(pipe) : -1;
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return output;
}

TEST(Match, TwoEngineProgramsPlayWholeGamesOnEveryMap) {
  int status = -1;
  const std::string out = Tournament("--engine-a " KX_ENGINE_PROGRAM
                                     " --engine-b " KX_ENGINE_PROGRAM
                                     " --go 'level 1' --games 20 --openings 2 --threads 2",
                                     &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("10 openings (4 random plies, maps 1-5, both colours)"), std::string::npos)
      << out;
  EXPECT_NE(out.find("result: 20 games, A won "), std::string::npos) << out;
  EXPECT_EQ(out.find("failed answer"), std::string::npos) << out;
}

// A program that only echoes what it is told answers no move: it loses every
// game, and the match goes on; one that cannot start ends the match at once.
TEST(Match, AnEngineThatAnswersNoMoveLosesAndOneThatCannotStartIsReported) {
  int status = -1;
  std::string out =
      Tournament("--engine-a " KX_ENGINE_PROGRAM
                 " --engine-b /bin/cat --go 'level 1' --games 4 --openings 1 --threads 1",
                 &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("result: 4 games, A won 4, drew 0, lost 0"), std::string::npos) << out;
  EXPECT_NE(out.find("games lost by a failed answer: A 0, B 4"), std::string::npos) << out;
  out = Tournament("--engine-a " KX_ENGINE_PROGRAM " --engine-b /nonexistent/engine", &status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("cannot run the engine '/nonexistent/engine'"), std::string::npos) << out;
}

}  // namespace
