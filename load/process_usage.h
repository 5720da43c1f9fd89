// A process's resident memory and processor time, from /proc.
#pragma once

namespace load {

struct Usage {
  long rss_kb = -1;        // -1: the process is gone
  double cpu_seconds = 0;  // user and system
};
Usage usage_of(int pid);

}  // namespace load
