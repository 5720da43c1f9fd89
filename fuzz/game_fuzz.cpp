// The whole program under random input: clicks anywhere (extreme and
// wrapping coordinates included), bursts of clicks, repaints, resizes, New and
// map choices, and now and then a random position on the board, run through
// WinMain, the framework and the game on the headless backend. After every
// paint pass the game's rules must hold:
//   - board cells hold only 0, 1, 2 and 4; overlay marks only 0, 1 and 2;
//   - rocks never move within a game;
//   - between passes the phase is -3, -4, 0 or 1, and the player to move 1 or 4;
//   - the scores drawn are the board's counts, the turn line names the
//     player to move, a game still going has a piece to move and an empty
//     cell, and an ended game announces the winner the rules give.
// A click in the Quit area would end the process, so clicks that land there
// (after the 16-bit wrap) are moved just below it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "game/GAME.h"
#include "game/GEOMETRY.h"
#include "gui/GUI_BOT.h"
#include "gui/GUI_TOP.h"
#include "platform/headless/headless.h"
#include "platform/trace.h"
#include "testing/fresh_program.h"

namespace {

using kxfuzz::Input;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "game rule broken: %s (turn %d, whogo %d, map %d)\n", what.c_str(), turn,
               whogo, map);
  std::abort();
}

void Click(int x, int y) {
  // What the game will see, after the packed 16-bit position.
  const int wx = static_cast<std::int16_t>(x);
  const int wy = static_cast<std::int16_t>(y);
  if (geometry::Contains(geometry::kQuitButton.area, wx, wy)) {
    x = wx;
    y = geometry::kQuitButton.area.bottom;
  }
  plat::headless::post_click(x, y);
}

void ClickCell(int c, int r) {
  const geometry::Point centre = geometry::CellCentre(c, r);
  Click(centre.x, centre.y);
}

void ClickMapSquare(int m) {
  static const int kAt[5][2] = {{225, 125}, {325, 125}, {425, 125}, {225, 225}, {325, 225}};
  Click(kAt[m][0], kAt[m][1]);
}

// One click of any kind, chosen by the input.
void AnyClick(Input& in) {
  const int kind = in.byte() % 8;
  if (kind == 0) {
    Click(in.int32(), in.int32());
  } else if (kind == 1) {
    static const int kEdges[] = {-32768, -32767, -1,  0,     10,    11,    50,         369,
                                 370,    409,    410, 32767, 32768, 65535, 65536 + 130};
    Click(kEdges[in.byte() % 15], kEdges[in.byte() % 15]);
  } else if (kind == 2) {
    ClickMapSquare(in.byte() % 5);
  } else if (kind == 3) {
    Click(490 + in.byte() % 80, 330 + in.byte() % 40);  // New
  } else {
    ClickCell(1 + in.byte() % 8, 1 + in.byte() % 8);
  }
}

// The quoted text of a text_out line of the trace.
bool TextOf(const std::string& line, std::string* text) {
  if (line.rfind("text_out ", 0) != 0) return false;
  const std::size_t first = line.find('"');
  const std::size_t last = line.rfind('"');
  if (first == std::string::npos || last <= first) return false;
  *text = line.substr(first + 1, last - first - 1);
  return true;
}

int Count(int code) {
  int n = 0;
  for (int c = 1; c <= 8; c++)
    for (int r = 1; r <= 8; r++)
      if (xs[c][r] == code) n++;
  return n;
}

struct Watch {
  int turn_before = kMenuDue;  // the phase after the previous pass
  int rocks[9][9] = {};
  int paints_seen = 0;
};

void TakeRocks(Watch& w) {
  for (int c = 0; c <= 8; c++)
    for (int r = 0; r <= 8; r++) w.rocks[c][r] = xs[c][r] == kRock;
}

// The rules that hold after every pass.
void CheckPass(Watch& w) {
  for (int c = 0; c <= 8; c++)
    for (int r = 0; r <= 8; r++) {
      const int code = xs[c][r];
      if (code != kEmpty && code != kRed && code != kRock && code != kBlue) Fail("board code");
      if ((c == 0 || r == 0) && code != kEmpty) Fail("index 0 written");
      if (xs2[c][r] < 0 || xs2[c][r] > 2) Fail("overlay mark");
    }
  if (turn != kMenuDue && turn != kChoosingMap && turn != kAwaitingSelection &&
      turn != kPieceSelected)
    Fail("phase between passes");
  if (whogo != kRed && whogo != kBlue) Fail("player to move");

  // Only a pass that begins in the map choice may change the rocks.
  if (w.turn_before != kChoosingMap)
    for (int c = 1; c <= 8; c++)
      for (int r = 1; r <= 8; r++)
        if ((xs[c][r] == kRock) != (w.rocks[c][r] != 0)) Fail("a rock moved");
  TakeRocks(w);
  w.turn_before = turn;

  const int painted = plat::headless::paint_count();
  if (painted == w.paints_seen) return;
  w.paints_seen = painted;

  std::vector<std::string> texts;
  for (const std::string& line : plat::paint_trace()) {
    std::string t;
    if (TextOf(line, &t)) texts.push_back(t);
  }
  std::size_t logo = 0;
  while (logo < texts.size() && texts[logo] != "#") logo++;
  if (logo == texts.size()) return;  // a menu pass
  const int red = Count(kRed);
  const int blue = Count(kBlue);
  if (logo + 2 >= texts.size()) Fail("scores missing");
  if (texts[logo + 1] != std::to_string(red))
    Fail("red score " + texts[logo + 1] + " for " + std::to_string(red));
  if (texts[logo + 2] != std::to_string(blue))
    Fail("blue score " + texts[logo + 2] + " for " + std::to_string(blue));

  const std::string last = texts.back();
  if (turn == kAwaitingSelection || turn == kPieceSelected) {
    if (Count(whogo) == 0) Fail("game goes on without a piece to move");
    if (Count(kEmpty) == 0) Fail("game goes on with a full board");
    if (last != (whogo == kRed ? "It's red's turn." : "It's blue's turn."))
      Fail("turn line: " + last);
  } else if (turn == kMenuDue) {
    // The last announcement is of the last check that fired.
    int winner = whogo == kRed ? kBlue : kRed;
    if (Count(kEmpty) == 0) winner = blue > red ? kBlue : kRed;
    std::string announced;
    for (const std::string& t : texts)
      if (t == "Red kestrates!" || t == "Blue kestrates!") announced = t;
    if (announced != (winner == kRed ? "Red kestrates!" : "Blue kestrates!"))
      Fail("winner: '" + announced + "'");
    if (last != "kestrates!") Fail("turn line after the end");
  } else {
    Fail("a board pass left the phase at " + std::to_string(turn));
  }
}

void ResetProgram() {
  kxtest::ResetToProgramStart();
  plat::set_tracing(true);
  // The pauses show nothing the checks look at; counting them out took
  // nearly all of every input's time.
  plat::headless::set_pauses_skipped(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ResetProgram();
  Input in(data, size);
  Watch watch;
  int steps = 0;
  plat::headless::set_idle_handler([&]() {
    CheckPass(watch);
    if (in.done() || ++steps > 300) return false;
    const int op = in.byte() % 12;
    if (op <= 5) {
      AnyClick(in);
    } else if (op == 6) {
      plat::headless::post_expose();
    } else if (op == 7) {
      // A burst: all of them land before the one repaint.
      for (int n = 2 + in.byte() % 8; n > 0; n--) AnyClick(in);
    } else if (op == 8) {
      plat::headless::post_resize(in.byte() * 5, in.byte() * 5);
    } else if (op == 9) {
      // A random position, on a board waiting for a selection.
      if (turn == kAwaitingSelection) {
        static const int kCodes[] = {kEmpty, kRed, kRock, kBlue};
        for (int c = 1; c <= 8; c++)
          for (int r = 1; r <= 8; r += 4) {
            const std::uint8_t b = in.byte();
            for (int k = 0; k < 4; k++) xs[c][r + k] = kCodes[(b >> (2 * k)) & 3];
          }
        TakeRocks(watch);
      }
      plat::headless::post_expose();
    } else if (op == 10) {
      plat::headless::post_key(in.byte());
      plat::headless::post_button_up(3, in.byte(), in.byte());  // right button: ignored
    } else {
      Click(490 + in.byte() % 80, 330 + in.byte() % 40);  // New,
      ClickMapSquare(in.byte() % 5);                      // then a map at once
    }
    return true;
  });
  const int code = WinMain(1, 0, "", plat::kShowNormal);
  plat::headless::set_idle_handler(nullptr);
  if (code != 0) Fail("exit code " + std::to_string(code));
  return 0;
}
