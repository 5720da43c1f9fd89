/*
 * Runs the game from start to close on the headless platform and turns what it leaves into text
 * and numbers that tests can compare. RunProgram resets first, then hands the steps to RunSteps;
 * meanwhile a present handler stores a copy of each surface it is given in g_presents, until
 * TakePresents empties it. Board and Overlay read the game's arrays, ScreenCells and CountColour
 * read pixels, and the text lookups search the paint trace, for which ResetProgram turns tracing
 * on.
 */
#include "testing/harness.h"

#include <cstddef>
#include <sstream>

#include "game/GAME.h"
#include "game/GEOMETRY.h"
#include "gui/GUI_BOT.h"
#include "gui/GUI_TOP.h"
#include "platform/headless/headless.h"
#include "platform/trace.h"
#include "testing/fresh_program.h"

namespace kxtest {
namespace {

std::vector<plat::Surface> g_presents;

char CodeChar(int code) {
  switch (code) {
    // clang-format off
    case kEmpty: return '.';
    case kRed: return 'R';
    case kBlue: return 'B';
    case kRock: return '#';
      // clang-format on
  }
  return '?';
}

// Any character other than 'R', 'B' or '#' becomes empty, so the '?' that CodeChar gives for an
// unknown code does not survive a round trip.
int CharCode(char ch) {
  switch (ch) {
    // clang-format off
    case 'R': return kRed;
    case 'B': return kBlue;
    case '#': return kRock;
      // clang-format on
  }
  return kEmpty;
}

// The text of a text_out line: what lies between its first and last quote.
bool TextOfLine(const std::string& line, std::string* text) {
  if (line.rfind("text_out ", 0) != 0) return false;
  std::size_t first = line.find('"');
  // Searched from the right, so a text that itself holds quotes comes out whole.
  std::size_t last = line.rfind('"');
  // A lone quote makes last equal first and is refused; an empty text, with last = first + 1,
  // passes.
  if (first == std::string::npos || last <= first) return false;
  *text = line.substr(first + 1, last - first - 1);
  return true;
}

// Index of the first text_out line of `text` in the last paint, or -1.
int LineOf(const std::string& text) {
  const std::vector<std::string>& lines = plat::paint_trace();
  for (std::size_t k = 0; k < lines.size(); k++) {
    std::string t;
    if (TextOfLine(lines[k], &t) && t == text) return static_cast<int>(k);
  }
  return -1;
}

}  // namespace

void ResetProgram() {
  kxtest::ResetToProgramStart();
  plat::set_tracing(true);
  g_presents.clear();
  // RunSteps removes this handler once WinMain returns, so each recorded run needs its own reset;
  // the surfaces stay in g_presents for reading afterwards.
  plat::headless::set_present_handler([](const plat::Surface& s) { g_presents.push_back(s); });
}

int RunProgram(const std::vector<Step>& steps) {
  ResetProgram();
  return kxtest::RunSteps(steps);
}

void Click(int x, int y) { plat::headless::post_click(x, y); }
void Repaint() { plat::headless::post_expose(); }
void ClickMapSquare(int m) {
  // m is not checked and must lie within 0 to 5; m = 4 clicks at (225, 225).
  static const int kAt[6][2] = {{0, 0}, {225, 125}, {325, 125}, {425, 125}, {225, 225}, {325, 225}};
  Click(kAt[m][0], kAt[m][1]);
}

std::vector<std::string> Board() {
  std::vector<std::string> rows;
  for (int r = 1; r <= 8; r++) {
    std::string row;
    // xs is indexed column first, but the text is built row by row: rows[0][2] shows xs[3][1].
    for (int c = 1; c <= 8; c++) row += CodeChar(xs[c][r]);
    rows.push_back(row);
  }
  return rows;
}

// Fewer than 8 rows, or a row under 8 characters, makes at() throw, with the cells already written
// left changed. Anything beyond 8 is ignored.
void SetBoard(const std::vector<std::string>& rows) {
  for (int r = 1; r <= 8; r++)
    for (int c = 1; c <= 8; c++) xs[c][r] = CharCode(rows.at(r - 1).at(c - 1));
}

std::vector<std::string> Overlay() {
  std::vector<std::string> rows;
  for (int r = 1; r <= 8; r++) {
    std::string row;
    // A code outside 0 to 2 is turned into index 3, '?', which keeps the lookup inside the
    // literal.
    for (int c = 1; c <= 8; c++) row += ".ST?"[xs2[c][r] >= 0 && xs2[c][r] <= 2 ? xs2[c][r] : 3];
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> ScreenCells(const plat::Surface& s) {
  std::vector<std::string> rows;
  for (int r = 1; r <= 8; r++) {
    std::string row;
    for (int c = 1; c <= 8; c++) {
      // The interior starts a pixel past the grid line; a 6-pixel border.
      const geometry::Point centre = geometry::CellCentre(c, r);
      // The border covers GridLine + 1 to GridLine + 6, so + 3 lands inside it.
      plat::Colour border = s.at(geometry::GridLine(c) + 3, centre.y);
      plat::Colour middle = s.at(centre.x, centre.y);
      char look = '?';
      if (border == WHITE && middle == WHITE)
        look = '.';
      else if (border == RED && middle == RED)
        look = 'R';
      else if (border == BLUE && middle == BLUE)
        look = 'B';
      else if (border == YELLOW && middle == RED)
        look = 'r';
      else if (border == YELLOW && middle == BLUE)
        look = 'b';
      else if (border == YELLOW && middle == WHITE)
        look = 'T';
      else if (border == GRAY && middle == BLACK)
        look = '#';
      row += look;
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> ScreenCells() { return ScreenCells(plat::headless::surface()); }

plat::Colour Pixel(int x, int y) { return plat::headless::pixel(x, y); }

int CountColour(const plat::Surface& s, int x1, int y1, int x2, int y2, plat::Colour colour) {
  int n = 0;
  for (int y = y1; y < y2; y++)
    for (int x = x1; x < x2; x++)
      if (s.contains(x, y) && s.at(x, y) == colour) n++;
  return n;
}

int CountColour(int x1, int y1, int x2, int y2, plat::Colour colour) {
  return CountColour(plat::headless::surface(), x1, y1, x2, y2, colour);
}

std::vector<plat::Surface> TakePresents() {
  std::vector<plat::Surface> taken;
  // The swap hands the surfaces over without copying them and leaves g_presents empty for later
  // paints.
  taken.swap(g_presents);
  return taken;
}

std::vector<std::string> DrawnTexts() {
  std::vector<std::string> texts;
  for (const std::string& line : plat::paint_trace()) {
    std::string t;
    if (TextOfLine(line, &t)) texts.push_back(t);
  }
  return texts;
}

std::string FaceOf(const std::string& text) {
  const std::vector<std::string>& lines = plat::paint_trace();
  // Walks back from the text to the nearest create_font before it. When LineOf gives -1 the loop
  // never starts and the result is "".
  for (int k = LineOf(text); k >= 0; k--) {
    const std::string& line = lines[k];
    if (line.rfind("create_font ", 0) == 0) {
      std::size_t first = line.find('"');
      // Relies on the closing quote being the line's last character: with first = 12 and size 16,
      // the face is the 2 characters at 13 and 14.
      return line.substr(first + 1, line.size() - first - 2);
    }
  }
  return "";
}

int StartXOf(const std::string& text) {
  const std::vector<std::string>& lines = plat::paint_trace();
  for (int k = LineOf(text); k >= 0; k--) {
    if (lines[k].rfind("move_to ", 0) == 0) {
      std::istringstream in(lines[k].substr(8));
      int x = -1;
      in >> x;
      return x;
    }
  }
  return -1;
}

}  // namespace kxtest
