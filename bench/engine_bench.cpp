// The engine's speed: perft from each map's start at depths 6 and 7, on the
// bitboards and on the plain array generator of the tests in the same run
// (leaf positions per second), and the search's nodes per second and depth
// reached in one second from each start. A summary sets them side by side.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "testing/plain_rules.h"

namespace {

// Builds the board from the engine's own rows, so that both generators count from the same start.
plain::Board PlainStart(int map) {
  return plain::from_rows(engine::board_rows(engine::start_position(map)), plain::kRed);
}

// The first argument is the map and the second the depth, in the order PerftArgs gives them.
void BM_PerftEngine(benchmark::State& state) {
  const engine::Position p = engine::start_position(static_cast<int>(state.range(0)));
  std::uint64_t leaves = 0;
  // DoNotOptimize keeps the compiler from dropping a perft whose result is otherwise little used.
  for (auto _ : state)
    benchmark::DoNotOptimize(leaves = engine::perft(p, static_cast<int>(state.range(1))));
  state.counters["leaves"] = static_cast<double>(leaves);
  // The library multiplies an iteration-invariant rate by the iterations and divides by the time:
  // 1,000,000 leaves, run twice in 4 seconds, give 500,000 per second.
  state.counters["leaves/s"] = benchmark::Counter(static_cast<double>(leaves),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PerftPlain(benchmark::State& state) {
  const plain::Board b = PlainStart(static_cast<int>(state.range(0)));
  std::uint64_t leaves = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(leaves = plain::perft(b, static_cast<int>(state.range(1))));
  state.counters["leaves"] = static_cast<double>(leaves);
  state.counters["leaves/s"] = benchmark::Counter(static_cast<double>(leaves),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

// One second of search from the start, as level 5 has at most.
void BM_SearchOneSecond(benchmark::State& state) {
  const engine::Position p = engine::start_position(static_cast<int>(state.range(0)));
  engine::SearchResult r;
  for (auto _ : state) {
    // A new Searcher for each pass, so that nothing an earlier search stored in it can help this
    // one.
    engine::Searcher s;
    engine::Limits l;
    l.movetime_ms = 1000;
    l.depth = 64;
    r = s.think(p, l);
  }
  // Both counters come from the last pass's result, which with a single iteration is the only one.
  state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(r.nodes),
                                                 benchmark::Counter::kIsIterationInvariantRate);
  state.counters["depth"] = r.depth;
}

// Registers every map at depth 6, then every map at depth 7. The order inside the braces also
// fixes the order of the numbers in the run's name.
void PerftArgs(benchmark::internal::Benchmark* b) {
  for (int depth : {6, 7})
    for (int map = 1; map <= engine::kMaps; map++) b->Args({map, depth});
}

// A fixed iteration count adds "/iterations:1" to the run's name. Name and main spell that suffix
// out, so changing the count here without changing it there would make their lookups find nothing.
BENCHMARK(BM_PerftEngine)->Apply(PerftArgs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PerftPlain)->Apply(PerftArgs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SearchOneSecond)
    ->DenseRange(1, engine::kMaps)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Keeps each run's counters by its name, for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // The base class still prints the usual table. Failed runs and aggregates such as means are left
  // out, and the rates are already worked out when they arrive here.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (!run.error_occurred && run.run_type == Run::RT_Iteration)
        for (const auto& [name, counter] : run.counters)
          values_[run.benchmark_name()][name] = counter.value;
  }
  // Answers 0 for an unknown run or counter, which main takes as not measured.
  double Value(const std::string& run, const std::string& counter) const {
    auto r = values_.find(run);
    if (r == values_.end()) return 0;
    auto c = r->second.find(counter);
    return c == r->second.end() ? 0 : c->second;
  }

 private:
  std::map<std::string, std::map<std::string, double>> values_;
};

// Must match the library's naming exactly: map 1 at depth 6 gives
// "BM_PerftEngine/1/6/iterations:1".
std::string Name(const char* bench, int a, int b) {
  return std::string(bench) + "/" + std::to_string(a) + "/" + std::to_string(b) + "/iterations:1";
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the library's own flags from argv by now, so whatever is left is a
  // mistake.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nsummary: perft from the start, leaf positions per second\n");
  std::printf("map depth %12s %14s %14s %8s\n", "leaves", "bitboards", "plain arrays", "ratio");
  bool met = true;
  for (int depth : {6, 7})
    for (int map = 1; map <= engine::kMaps; map++) {
      const double fast = reporter.Value(Name("BM_PerftEngine", map, depth), "leaves/s");
      const double slow = reporter.Value(Name("BM_PerftPlain", map, depth), "leaves/s");
      // A benchmark filter can leave either run out; the pair is then skipped, which also keeps
      // the ratio from dividing by zero.
      if (fast == 0 || slow == 0) continue;
      // One pair below the target clears the flag for good. With 5 M for the plain arrays, 50 M
      // passes and 49 M does not.
      met &= fast >= 10 * slow;
      std::printf("%3d %5d %12.0f %12.1f M %12.1f M %7.1fx\n", map, depth,
                  reporter.Value(Name("BM_PerftEngine", map, depth), "leaves"), fast / 1e6,
                  slow / 1e6, fast / slow);
    }
  std::printf("%s\n", met ? "bitboards at least 10 x the plain arrays everywhere"
                          : "bitboards under 10 x somewhere: MISSED");
  std::printf("\nsummary: one second of search from the start\n");
  std::printf("map %12s %6s\n", "nodes/s", "depth");
  for (int map = 1; map <= engine::kMaps; map++) {
    // The search takes only a map, so its name has one number and Name does not fit.
    const std::string run = "BM_SearchOneSecond/" + std::to_string(map) + "/iterations:1";
    std::printf("%3d %10.2f M %6.0f\n", map, reporter.Value(run, "nodes/s") / 1e6,
                reporter.Value(run, "depth"));
  }
  // The exit status is 0 even when the target is missed; only the printed line tells.
  return 0;
}
