// Plays a short scripted game on the headless backend and writes three
// pictures of it: the menu, a board in mid-game with a selected piece and its
// targets, and a won game's announcement during the hold before the end wipe.
//
//   kestrate_pictures [output folder]   (default: the source tree's docs/)
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game/GAME.h"
#include "platform/headless/headless.h"
#include "testing/fresh_program.h"

namespace {

// The game's own area: the menu's black field and the board screen fit in it.
constexpr int kWidth = 700;
constexpr int kHeight = 610;

plat::Surface Cropped(const plat::Surface& s) {
  plat::Surface out;
  out.width = kWidth < s.width ? kWidth : s.width;
  out.height = kHeight < s.height ? kHeight : s.height;
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; y++)
    for (int x = 0; x < out.width; x++) out.at(x, y) = s.at(x, y);
  return out;
}

bool g_failed = false;

void Write(const plat::Surface& s, const std::string& path) {
  if (plat::headless::write_png(Cropped(s), path)) {
    std::printf("wrote %s\n", path.c_str());
  } else {
    std::fprintf(stderr, "kestrate_pictures: cannot write %s\n", path.c_str());
    g_failed = true;
  }
}

using kxtest::ClickCell;

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : std::string(KX_SOURCE_DIR) + "/docs";
  plat::headless::reset();

  // The winner's announcement is on screen at the first counted pause of the
  // pass that ends the game; the present hook sees it there.
  bool want_won = false;
  bool wrote_won = false;
  bool ended = false;
  plat::headless::set_present_handler([&](const plat::Surface& s) {
    if (want_won) {
      want_won = false;
      wrote_won = true;
      Write(s, folder + "/won.png");
    }
  });

  // Each step runs when the program is idle after a pass.
  std::vector<std::function<void()>> steps = {[&] {
    Write(plat::headless::surface(), folder + "/menu.png");
    plat::headless::post_click(325, 125);  // map 2: the central rocks
  }};
  for (const kxtest::Cell cell : kxtest::MidGameCells())
    steps.push_back([cell] { ClickCell(cell.c, cell.r); });
  const std::vector<std::function<void()>> rest = {
      [&] {
        Write(plat::headless::surface(), folder + "/midgame.png");
        plat::headless::post_click(530, 350);  // New
      },
      // A new game on map 1, Red first again, in which Red takes Blue's last piece.
      [] { plat::headless::post_click(225, 125); },
      [] { ClickCell(1, 1); },
      [] { ClickCell(2, 2); },  // Red steps
      [] { ClickCell(8, 8); },
      [] { ClickCell(6, 8); },  // Blue jumps
      [] { ClickCell(2, 2); },
      [] { ClickCell(3, 3); },  // Red steps
      [] { ClickCell(6, 8); },
      [] { ClickCell(4, 8); },  // Blue jumps
      [] { ClickCell(3, 3); },
      [] { ClickCell(4, 4); },  // Red steps
      [] { ClickCell(4, 8); },
      [] { ClickCell(4, 6); },  // Blue jumps
      [] { ClickCell(4, 4); },  // Red selects
      [&] {
        want_won = true;
        ClickCell(4, 5);  // next to Blue's only piece: converted, Red has won
      },
      [&] { ended = turn == kMenuDue; },
  };
  steps.insert(steps.end(), rest.begin(), rest.end());
  kxtest::RunSteps(steps);
  if (!wrote_won || !ended) {
    std::fprintf(stderr, "kestrate_pictures: the scripted game did not end\n");
    return 1;
  }
  return g_failed ? 1 : 0;
}
