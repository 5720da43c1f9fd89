// kestrate-load: many tables at once against one server address (one process
// or haproxy in front of several), with the figures and the record check of
// load/run.h. Not a test: `make load` runs it on a machine's own cluster.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "load/run.h"

namespace {

const char kUsage[] =
    "usage: kestrate-load --url http://HOST:PORT/ [--tables N] [--rate MOVES_A_SECOND]\n"
    "         [--seconds S] [--rounds R] [--threads N] [--connect-rate SOCKETS_A_SECOND]\n"
    "         [--pid PID]... [--kill PID --kill-after-moves N] [--report FILE]\n";

[[noreturn]] void usage_error(const std::string& why) {
  std::fprintf(stderr, "kestrate-load: %s\n%s", why.c_str(), kUsage);
  std::exit(2);
}

double number(const char* option, const char* text, double low) {
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (!*text || *end || !(v >= low))
    usage_error(std::string("bad value for ") + option + ": " + text);
  return v;
}

// Each socket is a descriptor, on both ends: the soft limit goes up to the
// hard one, and the hard one too where we may (as root).
void raise_descriptor_limit(long sockets) {
  rlimit l{};
  getrlimit(RLIMIT_NOFILE, &l);
  rlim_t want = static_cast<rlim_t>(sockets + 1024);
  if (l.rlim_max < want) {
    rlimit more{want, want};
    if (setrlimit(RLIMIT_NOFILE, &more) == 0) return;
  }
  l.rlim_cur = l.rlim_max;
  setrlimit(RLIMIT_NOFILE, &l);
  getrlimit(RLIMIT_NOFILE, &l);
  if (l.rlim_cur < want)
    std::fprintf(stderr, "kestrate-load: only %lu descriptors allowed, %lu wanted\n",
                 static_cast<unsigned long>(l.rlim_cur), static_cast<unsigned long>(want));
}

}  // namespace

int main(int argc, char** argv) {
  load::Options o;
  bool have_url = false;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if (a == "--help") {
      std::printf("%s", kUsage);
      return 0;
    }
    if (i + 1 >= argc) usage_error("missing value for " + a);
    const char* v = argv[++i];
    if (a == "--url") {
      auto url = load::parse_url(v);
      if (!url) usage_error(std::string("not an http:// address: ") + v);
      o.url = *url;
      have_url = true;
    } else if (a == "--tables") {
      o.tables = static_cast<int>(number("--tables", v, 1));
    } else if (a == "--rate") {
      o.rate = number("--rate", v, 0);
    } else if (a == "--seconds") {
      o.seconds = number("--seconds", v, 0);
    } else if (a == "--rounds") {
      o.rounds = static_cast<int>(number("--rounds", v, 0));
    } else if (a == "--threads") {
      o.threads = static_cast<int>(number("--threads", v, 1));
    } else if (a == "--connect-rate") {
      o.connect_rate = number("--connect-rate", v, 1);
    } else if (a == "--pid") {
      o.pids.push_back(static_cast<int>(number("--pid", v, 1)));
    } else if (a == "--kill") {
      o.kill_pid = static_cast<int>(number("--kill", v, 1));
    } else if (a == "--kill-after-moves") {
      o.kill_after_moves = static_cast<long>(number("--kill-after-moves", v, 0));
    } else if (a == "--report") {
      o.report = v;
    } else {
      usage_error("unknown option " + a);
    }
  }
  if (!have_url) usage_error("--url is needed");
  raise_descriptor_limit(2L * o.tables);
  try {
    return load::run(o);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kestrate-load: %s\n", e.what());
    return 1;
  }
}
