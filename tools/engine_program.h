// Another engine program, run as a child process and spoken to over its line
// protocol on a pair of pipes: what the tournament plays two builds with.
#pragma once

#include <sys/types.h>
#include <string>

namespace engine {

class EngineProgram {
 public:
  // Starts `path` with no arguments; running() says whether that worked.
  explicit EngineProgram(const std::string& path);
  ~EngineProgram();  // quit, then the child is waited for (and killed if it lingers)
  EngineProgram(const EngineProgram&) = delete;
  EngineProgram& operator=(const EngineProgram&) = delete;

  bool running() const { return pid_ > 0; }
  bool send(const std::string& line);  // the newline is added
  // The next line without its newline; false at the end of its output, on a
  // line longer than kMaxLine, or when nothing whole came within timeout_ms.
  bool read_line(int timeout_ms, std::string* line);

  static constexpr std::size_t kMaxLine = 1 << 16;

 private:
  pid_t pid_ = -1;
  int to_child_ = -1, from_child_ = -1;
  std::string pending_;  // read but not yet returned
};

}  // namespace engine
