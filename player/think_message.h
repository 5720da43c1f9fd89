// A thought as two lines of text: the job (the level, its seed, the position
// and the game's earlier positions) and its answer (the move). The browser's
// page sends the one to the engine's Web Worker and reads back the other, so
// each is checked once, where it comes in.
//
//   job:    think LEVEL SEED|- POSITION [EARLIER ...]
//           POSITION is RED/BLUE/ROCKS/SIDE: three hexadecimal words and r or b
//   answer: move FROM TO step|jump, or move none (cells 0..63)
#pragma once

#include <optional>
#include <string>

#include "engine/engine.h"
#include "player/thinking.h"

namespace player {

struct JobRequest {
  Job job;  // its token stays 0: the page keeps that
  Level level;
};

std::string encode_job(const Job& job, const Level& level);
// nullopt with *error saying why, for a line that is not a valid job.
std::optional<JobRequest> decode_job(const std::string& line, std::string* error);

std::string encode_answer(const engine::Move& move);
// Also checks the move against the position thought about: one of its legal
// moves (a step from a piece of the side to move next to the target), or
// none only where it has none.
std::optional<engine::Move> decode_answer(const std::string& line, const engine::Position& position,
                                          std::string* error);

}  // namespace player
