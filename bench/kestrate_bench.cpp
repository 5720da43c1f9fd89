// How long the program's paint passes take, measured the way the program runs
// them: WinMain on the headless backend, with an idle handler that first plays
// the program to the position wanted and then repeats invalidate + update of
// the window, so every timed pass goes through the window procedure, the
// framework and the game. Pauses are unpaced; fonts are warm.
//
// After the benchmarks a summary sets each pass beside the floor (a paint
// that only erases the client area to white, which every pass starts with)
// and beside its target.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/GAME.h"
#include "gui/GUI_BOT.h"
#include "gui/GUI_TOP.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "testing/fresh_program.h"

namespace {

using Step = std::function<void()>;

// Runs the program: each step runs when the program is idle after a pass;
// when the steps are done, `measure` runs once with the window's handle and
// the program is closed.
void RunProgram(const std::vector<Step>& steps, const std::function<void(plat::Handle)>& measure) {
  kxtest::ResetToProgramStart();
  std::size_t next = 0;
  bool measured = false;
  plat::headless::set_idle_handler([&]() {
    if (next < steps.size()) {
      steps[next++]();
      return true;
    }
    if (!measured) {
      measured = true;
      measure(gui_out._hwnd);
    }
    return false;
  });
  WinMain(1, 0, "", plat::kShowNormal);
  plat::headless::set_idle_handler(nullptr);
}

// A game on map 2 in mid-play (kxtest::MidGameCells), a Red piece selected.
// The repaint replays the selecting click, which selects the same piece
// again, so every pass draws the same screen.
const std::vector<Step>& MidGame() {
  static const std::vector<Step> steps = [] {
    std::vector<Step> s = {[] { plat::headless::post_click(325, 125); }};  // map 2
    for (const kxtest::Cell cell : kxtest::MidGameCells())
      s.push_back([cell] { kxtest::ClickCell(cell.c, cell.r); });
    return s;
  }();
  return steps;
}

// The menu, then a click that hits no square: every repaint redraws the menu.
const std::vector<Step>& MenuMiss() {
  static const std::vector<Step> steps = {[] { plat::headless::post_click(620, 520); }};
  return steps;
}

void Repaint(plat::Handle hwnd) {
  plat::invalidate_client(hwnd, true);
  plat::update_window(hwnd);
}

constexpr int kWarmPasses = 5;

// The machine's other work makes single runs noisy: every benchmark runs
// several times and the summary takes the medians.
void Repeated(benchmark::internal::Benchmark* b) { b->Repetitions(7)->ReportAggregatesOnly(true); }

void BM_BoardPass(benchmark::State& state) {
  RunProgram(MidGame(), [&](plat::Handle hwnd) {
    if (turn != kPieceSelected || map != 2) {
      state.SkipWithError("the scripted game did not reach its mid-game position");
      return;
    }
    for (int k = 0; k < kWarmPasses; k++) Repaint(hwnd);
    for (auto _ : state) Repaint(hwnd);
    // Every pass must have drawn the same selected position.
    if (turn != kPieceSelected || xs2[xx][yy] != kSelected)
      state.SkipWithError("the position changed");
  });
}
BENCHMARK(BM_BoardPass)->Unit(benchmark::kMicrosecond)->Apply(Repeated);

void BM_MenuRedraw(benchmark::State& state) {
  RunProgram(MenuMiss(), [&](plat::Handle hwnd) {
    if (turn != kChoosingMap) {
      state.SkipWithError("the menu is not waiting for a map");
      return;
    }
    for (int k = 0; k < kWarmPasses; k++) Repaint(hwnd);
    for (auto _ : state) Repaint(hwnd);
    if (turn != kChoosingMap) state.SkipWithError("the menu left its phase");
  });
}
BENCHMARK(BM_MenuRedraw)->Unit(benchmark::kMicrosecond)->Apply(Repeated);

// The floor: the erase of the whole client area to white and the end of the
// paint, with nothing drawn in between.
void BM_EraseFloor(benchmark::State& state) {
  RunProgram(MenuMiss(), [&](plat::Handle hwnd) {
    const plat::Rect client = plat::client_rect(hwnd);
    state.counters["pixels"] = static_cast<double>(client.right) * client.bottom;
    for (auto _ : state) {
      plat::invalidate_client(hwnd, true);
      plat::PaintInfo paint;
      plat::begin_paint(hwnd, &paint);
      plat::end_paint(hwnd, &paint);
    }
  });
}
BENCHMARK(BM_EraseFloor)->Unit(benchmark::kMicrosecond)->Apply(Repeated);

// Runs `body` once per iteration inside one paint pass of the running
// program, after `setup` has set the drawing state: single drawing calls of
// the framework, timed on their own.
void InOnePaint(benchmark::State& state, const std::function<void()>& setup,
                const std::function<void()>& body) {
  RunProgram(MenuMiss(), [&](plat::Handle hwnd) {
    plat::invalidate_client(hwnd, true);
    plat::PaintInfo paint;
    const plat::Handle hdc = plat::begin_paint(hwnd, &paint);
    gui_out.open(hwnd, hdc);
    setup();
    for (int k = 0; k < kWarmPasses; k++) body();
    for (auto _ : state) body();
    plat::end_paint(hwnd, &paint);
  });
}

// One text call as the game's logo makes it: a 100-pixel Arial "#", the font
// created, selected, deselected and deleted inside the call.
void BM_Text100(benchmark::State& state) {
  InOnePaint(
      state,
      [] {
        SetTextFont(String("Arial"));
        SetTextSize(100);
        SetTextColor(GREEN);
      },
      [] {
        gotoxy(480, 81);
        DrawText(String("#"));
      });
}
BENCHMARK(BM_Text100)->Unit(benchmark::kMicrosecond)->Apply(Repeated);

// The parts of the menu redraw, to see where its time goes: the black field
// drawn at once, and the 35-pixel prompt.
void BM_MenuField(benchmark::State& state) {
  InOnePaint(
      state,
      [] {
        SetFillColor(BLACK);
        SetColor(BLACK);
        SetThickness(10);
      },
      [] { FilledRectangle(1, 1, 690, 600); });
}
BENCHMARK(BM_MenuField)->Unit(benchmark::kMicrosecond)->Apply(Repeated);

void BM_MenuPrompt(benchmark::State& state) {
  InOnePaint(
      state,
      [] {
        SetTextFont(String("Times New Roman"));
        SetTextSize(35);
        SetTextColor(VIOLET);
      },
      [] {
        gotoxy(18, 40);
        DrawText(String("Click the map you want and prepare to kestrate!"));
      });
}
BENCHMARK(BM_MenuPrompt)->Unit(benchmark::kMicrosecond)->Apply(Repeated);

// Keeps each benchmark's time per iteration, in seconds, for the summary: the
// median of its repetitions.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      // The median of the repetitions, or a single run's own time.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!median && run.run_type != Run::RT_Iteration) continue;
      if (!median && seconds_.count(run.run_name.function_name)) continue;
      seconds_[run.run_name.function_name] = run.real_accumulated_time / run.iterations;
    }
  }
  bool Has(const std::string& name) const { return seconds_.count(name) != 0; }
  double Seconds(const std::string& name) const { return seconds_.at(name); }

 private:
  std::map<std::string, double> seconds_;
};

// Prints one summary line; returns whether the target was met.
bool Line(const char* what, double micros, double floor_micros, double ratio_target,
          double micros_target) {
  const bool ratio_met = ratio_target <= 0 || micros / floor_micros <= ratio_target;
  const bool time_met = micros < micros_target;
  if (ratio_target > 0) {
    std::printf("%-22s %9.2f us  %5.2f x floor  (target <= %.1f x and < %.0f us): %s\n", what,
                micros, micros / floor_micros, ratio_target, micros_target,
                ratio_met && time_met ? "met" : "MISSED");
  } else {
    std::printf("%-22s %9.2f us  %5.2f x floor  (target < %.0f us): %s\n", what, micros,
                micros / floor_micros, micros_target, time_met ? "met" : "MISSED");
  }
  return ratio_met && time_met;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const char* names[] = {"BM_EraseFloor", "BM_BoardPass", "BM_MenuRedraw", "BM_Text100"};
  for (const char* name : names)
    if (!reporter.Has(name)) {
      std::printf("\nsummary: %s did not run, no summary\n", name);
      return 0;
    }
  const double floor = reporter.Seconds("BM_EraseFloor") * 1e6;
  std::printf("\nsummary (client area %dx%d, headless, pauses unpaced)\n",
              1024 - plat::headless::kFrameWidth, 768 - plat::headless::kFrameHeight);
  std::printf("%-22s %9.2f us\n", "floor (erase to white)", floor);
  bool met = true;
  met &= Line("board pass", reporter.Seconds("BM_BoardPass") * 1e6, floor, 2.0, 300);
  met &= Line("menu redraw", reporter.Seconds("BM_MenuRedraw") * 1e6, floor, 2.0, 300);
  met &= Line("text, 100 px glyph", reporter.Seconds("BM_Text100") * 1e6, floor, 0, 5);
  // Parts of the menu redraw, without targets of their own.
  if (reporter.Has("BM_MenuField") && reporter.Has("BM_MenuPrompt")) {
    const double field = reporter.Seconds("BM_MenuField") * 1e6;
    const double prompt = reporter.Seconds("BM_MenuPrompt") * 1e6;
    std::printf("%-22s %9.2f us  %5.2f x floor\n", "  of it: black field", field, field / floor);
    std::printf("%-22s %9.2f us  %5.2f x floor\n", "  of it: prompt", prompt, prompt / floor);
  }
  std::printf("%s\n", met ? "all targets met" : "some targets MISSED");
  return 0;
}
