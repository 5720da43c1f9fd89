// A small application for the framework's tests, in place of the game: it
// records every call the framework makes on it and runs a test's drawing
// inside each paint pass.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace recording_app {

struct Click {
  int x = 0;
  int y = 0;
};

// What GuiPaint saw when it ran.
struct Paint {
  int last_x = 0;
  int last_y = 0;
  int num_clicks = 0;
};

struct Record {
  int title_calls = 0;
  std::vector<Click> clicks;
  std::vector<Paint> paints;
};

const Record& record();

// The caption Title() hands out.
extern const char kTitle[];

// Runs inside every GuiPaint, after the paint has been recorded.
void set_painter(std::function<void()> painter);

// A fresh start for one run: a fresh headless screen of this size, GUI and
// gui_out as built, an empty record, no painter, tracing off.
void reset(int screen_width = 1024, int screen_height = 768);

// Runs the whole program: each time the loop goes idle the next step runs
// (it may post input or look at the window); when the steps are used up the
// window is closed. Returns WinMain's exit code.
int run(std::vector<std::function<void()>> steps = {});

// Runs the program with `draw` as the painter and returns the client surface
// as the first paint left it.
plat::Surface paint_once(std::function<void()> draw);

// The platform calls that `call` makes, as trace lines, inside a paint pass
// (tracing must be on). The lines that only report which face a font
// resolved to are left out.
std::vector<std::string> trace_of(const std::function<void()>& call);

// Compares trace lines with a pattern in which a word such as {pen} stands for
// a handle: it takes the value it first meets and must match it afterwards.
// Names in `known` are bound before. Empty when they agree, else the reason.
std::string trace_mismatch(const std::vector<std::string>& lines,
                           const std::vector<std::string>& pattern,
                           std::vector<std::pair<std::string, std::string>> known = {});

}  // namespace recording_app
