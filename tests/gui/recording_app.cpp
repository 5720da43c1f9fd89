/*
 * Implements the GuiClass that the framework calls and logs those calls in one shared record. run
 * feeds a test's steps to WinMain through an idle handler, while GuiPaint passes control to the
 * current painter. paint_once builds on run, and trace_of, called from a painter, collects lines
 * for trace_mismatch to compare. The record, the painter, GUI and gui_out are globals that outlive
 * a run, so call reset first wherever a clean start matters.
 */
#include "tests/gui/recording_app.h"

#include <cstddef>
#include <map>
#include <sstream>
#include <utility>

#include "gui/GUI_APP.h"
#include "gui/GUI_BOT.h"
#include "gui/GUI_TOP.h"
#include "platform/headless/headless.h"
#include "platform/trace.h"

GuiClass GUI KX_BUILT_SECOND;

namespace recording_app {
namespace {

Record the_record;
std::function<void()> the_painter;

}  // namespace

const char kTitle[] = "Recording app";

const Record& record() { return the_record; }

void set_painter(std::function<void()> painter) { the_painter = std::move(painter); }

void reset(int screen_width, int screen_height) {
  plat::headless::reset(screen_width, screen_height);
  // A handler left from an earlier test could refer to variables that no longer exist.
  plat::headless::set_present_handler(nullptr);
  plat::set_tracing(false);
  gui_out = MyGuiWindow();
  GUI = GuiClass();
  GlobalhInstance = 0;
  the_record = Record();
  the_painter = nullptr;
}

int run(std::vector<std::function<void()>> steps) {
  std::size_t next = 0;
  // The handler holds references to steps and next, so it must be cleared before this function
  // returns.
  plat::headless::set_idle_handler([&steps, &next]() {
    if (next == steps.size()) return false;
    // The index moves on before the step runs, so a step that led to another idle call would not
    // be started twice.
    steps[next++]();
    return true;
  });
  const int code = WinMain(1, 0, "", plat::kShowNormal);
  plat::headless::set_idle_handler(nullptr);
  return code;
}

}  // namespace recording_app

// The same starting click as the game's.
GuiClass::GuiClass() : LastX(100), LastY(100), NumClicks(0) {}

String GuiClass::Title() {
  ++recording_app::the_record.title_calls;
  return String(recording_app::kTitle);
}

void GuiClass::GuiMouseClick(int x, int y) {
  recording_app::the_record.clicks.push_back({x, y});
  LastX = x;
  LastY = y;
  ++NumClicks;
}

void GuiClass::GuiPaint() {
  // The paint is logged before the painter runs, so a painter that reads the record finds its own
  // pass there.
  recording_app::the_record.paints.push_back({LastX, LastY, NumClicks});
  // Calling an empty std::function throws, and reset leaves the painter empty.
  if (recording_app::the_painter) recording_app::the_painter();
}

namespace recording_app {

plat::Surface paint_once(std::function<void()> draw) {
  // The painter stays installed after the return. A later run without a reset would call it again,
  // even if the variables it captured are gone.
  set_painter(std::move(draw));
  plat::Surface seen;
  run({[&seen]() { seen = plat::headless::surface(); }});
  return seen;
}

std::vector<std::string> trace_of(const std::function<void()>& call) {
  // The trace keeps growing, so only lines added after this point belong to the call.
  const std::size_t before = plat::paint_trace().size();
  call();
  std::vector<std::string> lines;
  const std::vector<std::string>& all = plat::paint_trace();
  for (std::size_t i = before; i < all.size(); ++i) {
    if (all[i].rfind("font_face ", 0) != 0) lines.push_back(all[i]);
  }
  return lines;
}

namespace {

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string word;
  while (in >> word) out.push_back(word);
  return out;
}

bool is_placeholder(const std::string& word) {
  return word.size() > 2 && word.front() == '{' && word.back() == '}';
}

}  // namespace

std::string trace_mismatch(const std::vector<std::string>& lines,
                           const std::vector<std::string>& pattern,
                           std::vector<std::pair<std::string, std::string>> known) {
  std::map<std::string, std::string> bound(known.begin(), known.end());
  if (lines.size() != pattern.size()) {
    std::string all;
    for (const std::string& line : lines) all += "\n  " + line;
    return "expected " + std::to_string(pattern.size()) + " lines, got " +
           std::to_string(lines.size()) + ":" + all;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> got = words(lines[i]);
    const std::vector<std::string> want = words(pattern[i]);
    bool same = got.size() == want.size();
    // The word counts are compared first, and a false result stops the loop, so got is never read
    // past its end.
    for (std::size_t w = 0; same && w < want.size(); ++w) {
      if (!is_placeholder(want[w])) {
        same = got[w] == want[w];
      } else if (bound.count(want[w]) == 0) {
        // With {dc} known as 5, "select_object {dc} {pen}" against "select_object 5 9" binds {pen}
        // to 9. A later "delete_object {pen}" then accepts 9 and rejects 8.
        bound[want[w]] = got[w];
      } else {
        same = bound[want[w]] == got[w];
      }
    }
    if (!same)
      return "line " + std::to_string(i) + ": got \"" + lines[i] + "\", want \"" + pattern[i] +
             "\"";
  }
  return "";
}

}  // namespace recording_app
