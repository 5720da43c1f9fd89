// The thought's two lines, written and read; the reader trusts nothing.

#include "player/think_message.h"

#include "support/NUMBER.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace player {
namespace {

// Without streams, which would make the engine's worker several times larger.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1) {
    parts.push_back(text.substr(start, end - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::vector<std::string> split_words(const std::string& line) {
  std::vector<std::string> words;
  for (std::string& w : split(line, ' '))
    if (!w.empty()) words.push_back(std::move(w));
  return words;
}

std::string hex(std::uint64_t word) {
  std::string digits;
  do {
    digits.insert(digits.begin(), "0123456789abcdef"[word & 15]);
    word >>= 4;
  } while (word != 0);
  return digits;
}

// 1 to 16 hexadecimal digits.
bool read_hex(const std::string& text, std::uint64_t* word) {
  if (text.empty() || text.size() > 16) return false;
  for (char ch : text) {
    const bool digit = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f');
    if (!digit) return false;
  }
  *word = std::strtoull(text.c_str(), nullptr, 16);
  return true;
}

std::string position_word(const engine::Position& p) {
  return hex(p.red) + "/" + hex(p.blue) + "/" + hex(p.rocks) + "/" +
         (p.to_move == engine::Side::Red ? "r" : "b");
}

bool read_position(const std::string& text, engine::Position* p) {
  const std::vector<std::string> parts = split(text, '/');
  if (parts.size() != 4 || !read_hex(parts[0], &p->red) || !read_hex(parts[1], &p->blue) ||
      !read_hex(parts[2], &p->rocks)) {
    return false;
  }
  if ((p->red & p->blue) || (p->red & p->rocks) || (p->blue & p->rocks)) return false;
  if (parts[3] != "r" && parts[3] != "b") return false;
  p->to_move = parts[3] == "r" ? engine::Side::Red : engine::Side::Blue;
  return true;
}

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// One of p's legal moves, and for a step a piece of the mover's next to it.
bool legal(const engine::Position& p, const engine::Move& m) {
  bool listed = false;
  for (const engine::Move& legal : engine::legal_moves(p)) listed = listed || legal == m;
  if (!listed || m.jump) return listed;
  const std::uint64_t own = p.to_move == engine::Side::Red ? p.red : p.blue;
  const int dc = engine::column_of(m.from) - engine::column_of(m.to);
  const int dr = engine::row_of(m.from) - engine::row_of(m.to);
  return ((own >> m.from) & 1) && dc >= -1 && dc <= 1 && dr >= -1 && dr <= 1;
}

}  // namespace

std::string encode_job(const Job& job, const Level& level) {
  std::string line = "think " + std::to_string(level.level) + " " +
                     (level.seed ? std::to_string(*level.seed) : "-") + " " +
                     position_word(job.position);
  for (const engine::Position& earlier : job.history) line += " " + position_word(earlier);
  return line;
}

std::optional<JobRequest> decode_job(const std::string& line, std::string* error) {
  const std::vector<std::string> words = split_words(line);
  if (words.size() < 4 || words[0] != "think") {
    Fail(error, "expected 'think LEVEL SEED POSITION [EARLIER ...]'");
    return std::nullopt;
  }
  JobRequest request;
  std::uint64_t number = 0;
  if (!ReadDecimal<std::uint64_t>(words[1], 1, engine::kLevels, &number)) {
    Fail(error, "level '" + words[1] + "' is not 1 to " + std::to_string(engine::kLevels));
    return std::nullopt;
  }
  request.level.level = static_cast<int>(number);
  if (words[2] != "-") {
    if (!ReadDecimal<std::uint64_t>(words[2], 0, ~std::uint64_t{0}, &number)) {
      Fail(error, "seed '" + words[2] + "' is not - or a number");
      return std::nullopt;
    }
    request.level.seed = number;
  }
  for (std::size_t k = 3; k < words.size(); ++k) {
    engine::Position p;
    if (!read_position(words[k], &p)) {
      Fail(error, "position " + std::to_string(k - 2) + " '" + words[k] +
                      "' is not RED/BLUE/ROCKS/SIDE of separate hexadecimal words and r or b");
      return std::nullopt;
    }
    if (k == 3) {
      request.job.position = p;
    } else {
      request.job.history.push_back(p);
    }
  }
  return request;
}

std::string encode_answer(const engine::Move& move) {
  if (move.none()) return "move none";
  return "move " + std::to_string(move.from) + " " + std::to_string(move.to) +
         (move.jump ? " jump" : " step");
}

std::optional<engine::Move> decode_answer(const std::string& line, const engine::Position& position,
                                          std::string* error) {
  const std::vector<std::string> words = split_words(line);
  engine::Move move;
  if (words.size() == 2 && words[0] == "move" && words[1] == "none") {
    if (engine::has_move(position)) {
      Fail(error, "no move, where there are legal moves");
      return std::nullopt;
    }
    return move;
  }
  std::uint64_t from = 0, to = 0;
  if (words.size() != 4 || words[0] != "move" ||
      !ReadDecimal<std::uint64_t>(words[1], 0, 63, &from) ||
      !ReadDecimal<std::uint64_t>(words[2], 0, 63, &to) ||
      (words[3] != "step" && words[3] != "jump")) {
    Fail(error, "expected 'move FROM TO step|jump' or 'move none', not '" + line + "'");
    return std::nullopt;
  }
  move.from = static_cast<int>(from);
  move.to = static_cast<int>(to);
  move.jump = words[3] == "jump";
  if (!legal(position, move)) {
    Fail(error, "'" + line + "' is not a legal move here");
    return std::nullopt;
  }
  return move;
}

}  // namespace player
