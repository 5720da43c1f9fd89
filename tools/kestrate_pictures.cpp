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
#include "gui/GUI_BOT.h"
#include "platform/headless/headless.h"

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

void ClickCell(int c, int r) { plat::headless::post_click(40 * c + 30, 40 * r + 30); }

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
  const std::vector<std::function<void()>> steps = {
      [&] {
        Write(plat::headless::surface(), folder + "/menu.png");
        plat::headless::post_click(325, 125);  // map 2: the central rocks
      },
      [] { ClickCell(1, 1); }, [] { ClickCell(2, 2); },  // Red steps
      [] { ClickCell(8, 8); }, [] { ClickCell(7, 7); },  // Blue steps
      [] { ClickCell(2, 2); }, [] { ClickCell(2, 4); },  // Red jumps
      [] { ClickCell(7, 7); }, [] { ClickCell(6, 6); },  // Blue steps
      [] { ClickCell(2, 4); }, [] { ClickCell(3, 5); },  // Red steps
      [] { ClickCell(6, 6); }, [] { ClickCell(6, 4); },  // Blue jumps
      [] { ClickCell(3, 5); },                            // Red selects
      [&] {
        Write(plat::headless::surface(), folder + "/midgame.png");
        plat::headless::post_click(530, 350);  // New
      },
      // A new game on map 1, Red first again, in which Red takes Blue's last piece.
      [] { plat::headless::post_click(225, 125); },
      [] { ClickCell(1, 1); }, [] { ClickCell(2, 2); },  // Red steps
      [] { ClickCell(8, 8); }, [] { ClickCell(6, 8); },  // Blue jumps
      [] { ClickCell(2, 2); }, [] { ClickCell(3, 3); },  // Red steps
      [] { ClickCell(6, 8); }, [] { ClickCell(4, 8); },  // Blue jumps
      [] { ClickCell(3, 3); }, [] { ClickCell(4, 4); },  // Red steps
      [] { ClickCell(4, 8); }, [] { ClickCell(4, 6); },  // Blue jumps
      [] { ClickCell(4, 4); },                            // Red selects
      [&] {
        want_won = true;
        ClickCell(4, 5);  // next to Blue's only piece: converted, Red has won
      },
      [&] { ended = turn == -3; },
  };
  std::size_t next = 0;
  plat::headless::set_idle_handler([&]() {
    if (next >= steps.size()) return false;
    steps[next++]();
    return true;
  });
  WinMain(1, 0, "", plat::kShowNormal);
  if (!wrote_won || !ended) {
    std::fprintf(stderr, "kestrate_pictures: the scripted game did not end\n");
    return 1;
  }
  return g_failed ? 1 : 0;
}
