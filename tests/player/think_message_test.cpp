// The two lines between the page and the engine's Web Worker: a job read back
// is the job written, so that the browser thinks the desktop's thoughts; a
// move read back is checked against the position; every bad line is refused
// with its reason.

#include "player/think_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Move;
using engine::Position;
using engine::Side;

// Map 5 after a few moves, with the positions that led to it.
player::Job SomeGame() {
  player::Job job;
  Position p = engine::start_position(5);
  // Plays moves 1, 4, 7, 10 and 13, modulo the number of legal ones, so there must be a legal move
  // at each of the five turns.
  for (int k = 0; k < 5; ++k) {
    // Stored before the move is played: the history holds the five earlier positions, and the last
    // one reached goes only into job.position.
    job.history.push_back(p);
    const std::vector<Move> moves = engine::legal_moves(p);
    p = engine::play(p, moves[(3 * k + 1) % moves.size()]);
  }
  job.position = p;
  return job;
}

TEST(ComputerJobLine, ReadsBackAsWrittenAndThinksTheSameMove) {
  const player::Job job = SomeGame();
  // No seed, written as "-", must stay apart from seed 0. The third value, 2^64 - 1, is the
  // largest that fits; the next test refuses one more.
  for (const std::optional<std::uint64_t> seed :
       {std::optional<std::uint64_t>{}, std::optional<std::uint64_t>{0},
        std::optional<std::uint64_t>{~std::uint64_t{0}}}) {
    for (int level = 1; level <= engine::kLevels; ++level) {
      const player::Level asked{level, seed};
      std::string why;
      const auto read = player::decode_job(player::encode_job(job, asked), &why);
      ASSERT_TRUE(read) << why;
      EXPECT_EQ(read->level.level, level);
      EXPECT_EQ(read->level.seed, seed);
      EXPECT_EQ(read->job.position, job.position);
      EXPECT_EQ(read->job.history, job.history);
    }
  }
  // The fixed seed makes the two choices comparable: one call gets the job itself, the other only
  // what was read back from the line.
  const player::Level seeded{4, 12345};
  const auto read = player::decode_job(player::encode_job(job, seeded), nullptr);
  ASSERT_TRUE(read);
  const Move here = player::think_move(job, seeded, nullptr);
  const Move there = player::think_move(read->job, read->level, nullptr);
  EXPECT_EQ(here, there);
  EXPECT_EQ(here.from, there.from);
}

TEST(ComputerJobLine, EachBadLineIsRefusedWithItsReason) {
  // A well-formed position: three hex words and the side to move, with bit 0 set in the first word
  // and bit 63 in the second. Of the bad ones below, 3 and 2 overlap in bit 1, and the 17 digits
  // spell 2^64, too large for a word.
  const std::string start = "1/8000000000000000/0/r";
  struct Case {
    const char* name;
    std::string line;
    // Only part of the message, searched for with find. Positions count from 1: the last case has
    // two good ones before the one with an empty word, hence position 3.
    const char* reason;
  };
  // clang-format off
  const std::vector<Case> cases = {
    {"empty",               "",                                   "expected 'think"},
    {"another command",     "go 3 - " + start,                    "expected 'think"},
    {"no position",         "think 3 -",                          "expected 'think"},
    {"level 0",             "think 0 - " + start,                 "level '0'"},
    {"level 6",             "think 6 - " + start,                 "level '6'"},
    {"seed not a number",   "think 3 x1 " + start,                "seed 'x1'"},
    {"seed past 64 bits",   "think 3 18446744073709551616 " + start, "seed '18446744073709551616'"},
    {"three words",         "think 3 - 1/2/r",                    "position 1 '1/2/r'"},
    {"no side",             "think 3 - 1/2/0/g",                  "position 1"},
    {"capital hex",         "think 3 - 1/A/0/r",                  "position 1"},
    {"17 digits",           "think 3 - 10000000000000000/2/0/r",  "position 1"},
    {"overlapping words",   "think 3 - 3/2/0/r",                  "position 1"},
    {"bad earlier one",     "think 3 - " + start + " " + start + " 1//0/b", "position 3"},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(player::decode_job(c.line, &why)) << c.name;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
  }
}

TEST(ComputerAnswerLine, EveryLegalMoveReadsBackWithItsPiece) {
  const Position p = SomeGame().position;
  // Counted to prove that the position offers both kinds; otherwise the loop could pass with no
  // jump, or no move at all, tried.
  int steps = 0, jumps = 0;
  for (const Move& m : engine::legal_moves(p)) {
    std::string why;
    const auto read = player::decode_answer(player::encode_answer(m), p, &why);
    ASSERT_TRUE(read) << player::encode_answer(m) << ": " << why;
    EXPECT_EQ(*read, m);
    EXPECT_EQ(read->from, m.from);
    (m.jump ? jumps : steps)++;
  }
  EXPECT_GT(steps, 0);
  EXPECT_GT(jumps, 0);
}

TEST(ComputerAnswerLine, EachBadAnswerIsRefused) {
  // Red at (1,1) alone, Blue at (8,8): a step of (1,1) to (2,2) is legal.
  Position p;
  p.red = 1ull << engine::cell(1, 1);
  p.blue = 1ull << engine::cell(8, 8);
  Position blocked;  // Red's one piece walled in by rocks
  blocked.red = 1ull << engine::cell(1, 1);
  blocked.blue = 1ull << engine::cell(8, 8);
  // The three neighbours and the two cells a straight jump away are enough to leave Red no move,
  // as the accepted "move none" below confirms.
  for (int c : {engine::cell(2, 1), engine::cell(1, 2), engine::cell(2, 2), engine::cell(3, 1),
                engine::cell(1, 3)}) {
    blocked.rocks |= 1ull << c;
  }
  // Both forms are first shown to be accepted, so a refusal below comes from what its line
  // changes. Cell (1,1) is 0 and (2,2) is 9.
  ASSERT_TRUE(player::decode_answer("move none", blocked, nullptr));
  ASSERT_TRUE(player::decode_answer("move 0 9 step", p, nullptr));
  struct Case {
    const char* name;
    const char* line;
    const char* reason;
  };
  // clang-format off
  const std::vector<Case> cases = {
    {"none with moves",       "move none",        "no move"},
    {"garbage",               "bestmove 2,2",     "expected 'move"},
    {"an error line",         "error: level",     "expected 'move"},
    {"cell 64",               "move 0 64 step",   "expected 'move"},
    {"no kind",               "move 0 9",         "expected 'move"},
    {"not a target",          "move 0 27 step",   "not a legal move"},
    {"a step as a jump",      "move 0 9 jump",    "not a legal move"},
    {"from an empty cell",    "move 2 9 step",    "not a legal move"},
    {"from Blue's piece",     "move 63 54 step",  "not a legal move"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Cell 64 fails as the line is read, since cells run from 0 to 63; cell 27, which is (4,4),
    // reads well and fails only against the legal moves.
    std::string why;
    EXPECT_FALSE(player::decode_answer(c.line, p, &why)) << c.name;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
  }
}

}  // namespace
