// The headless backend's controls, for tests, pictures and benchmarks: a
// screen of a chosen size in memory, input posted by code, message boxes
// answered from a script, and the surface read back or written to PNG.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/surface.h"

namespace plat::headless {

// Forgets every window, class, queued event, pending quit, box record and box
// answer; the next run starts on a fresh screen of this size. Pauses go back
// to unpaced and counted.
void reset(int screen_width = 1024, int screen_height = 768);

// Outer frame of a headless window: the client area is the outer size less
// these (a caption and borders, as on a desktop).
constexpr int kFrameWidth = 8;    // left + right borders
constexpr int kFrameHeight = 30;  // caption + top + bottom borders

// Input, delivered to the one open window the way the window system would.
void post_click(int x, int y);  // left press, then release
void post_button_down(int button, int x, int y);
void post_button_up(int button, int x, int y);
void post_key(int key);          // key down, then up
void post_key_down(int key);     // alone: a key held (its repeats)
void post_motion(int x, int y);  // the pointer moved to (x, y)
void post_expose();              // the whole window uncovered
void post_resize(int client_width, int client_height);
void post_close();  // the user closes the window

// Called by get_message whenever nothing waits. It may post more input and
// return true to go on; returning false (or no handler) closes the window,
// which ends the run with exit code 0.
void set_idle_handler(std::function<bool()> handler);

// Waits (at most `seconds`) until some thread wakes the loop, as code posting
// synthetic input does (platform/input_hooks.h); an idle handler calls it to
// wait for such input the way a real display blocks. The wake stays pending,
// so the next wait of the loop returns for it. false when none came in time.
bool wait_for_wake(double seconds);

// Message boxes: answers are taken in order; with none left a box answers OK
// (or No for a yes/no box). Every box shown is recorded.
struct BoxRecord {
  Handle owner = 0;
  std::string text;
  std::string caption;
  unsigned flags = 0;  // the buttons and icon the box had, as a flag word
};
void push_box_answer(int answer);
const std::vector<BoxRecord>& boxes();

void set_paced(bool paced);
// Unpaced pauses still count, as fast as the machine can; skipped ones return
// at once (for fuzzing, where only what the pauses show matters).
void set_pauses_skipped(bool skipped);

// Called with the surface each time the platform puts pixels on screen: at the
// end of every paint and before every counted pause (so a test or a picture
// can see what a player sees during a wipe or a hold).
void set_present_handler(std::function<void(const Surface&)> handler);

// The open window's client surface (empty when no window is open), and its
// paint count so far.
const Surface& surface();
Colour pixel(int x, int y);
int paint_count();
bool window_open();

// Writes a surface as an RGB PNG; false on failure.
bool write_png(const Surface& surface, const std::string& path);

}  // namespace plat::headless
