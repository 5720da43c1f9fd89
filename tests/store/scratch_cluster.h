// tools/scratch-cluster from a test: started in the constructor, every process
// it started stopped and its folder removed in the destructor.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kx_test {

class ScratchCluster {
 public:
  struct Server {
    int pid = 0;
    std::string url;
  };

  // args: "postgres" for the database alone, or "start --servers 3 --server ...".
  explicit ScratchCluster(const std::string& args) {
    std::string command = std::string(KX_SOURCE_DIR) + "/tools/scratch-cluster " + args;
    FILE* out = popen(command.c_str(), "r");
    if (!out) throw std::runtime_error("cannot run " + command);
    char line[4096];
    while (std::fgets(line, sizeof line, out)) read_line(line);
    int status = pclose(out);
    if (status != 0) {
      stop();
      throw std::runtime_error(command + " failed");
    }
  }
  ~ScratchCluster() { stop(); }
  ScratchCluster(const ScratchCluster&) = delete;
  ScratchCluster& operator=(const ScratchCluster&) = delete;

  std::string dir, db, url;
  std::vector<Server> servers;

 private:
  void read_line(const std::string& text) {
    std::istringstream in(text);
    std::string key;
    in >> key;
    if (key == "dir") in >> dir;
    if (key == "db") in >> db;
    if (key == "url") in >> url;
    if (key == "server") {
      int index = 0;
      Server s;
      in >> index >> s.pid >> s.url;
      servers.push_back(s);
    }
  }
  void stop() {
    if (dir.empty()) return;
    std::string command = std::string(KX_SOURCE_DIR) + "/tools/scratch-cluster stop " + dir;
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not stop %s\n", dir.c_str());
    dir.clear();
  }
};

}  // namespace kx_test
