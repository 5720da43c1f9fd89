// The user's choice of display scale, for backends that show the surface
// larger than it is: 0 (the default) fits the picture to the screen, a whole
// factor N forces N (1: pixel for pixel). The command line sets it before the
// window opens; without a call, KESTRATE_SCALE in the environment is read.
#pragma once

namespace plat {

// Keeps `factor` (0 or 1 to 16) for the next window; false, and nothing kept,
// for any other value.
bool force_display_scale(int factor);

// The factor kept, else KESTRATE_SCALE's when it is one; 0 for none.
int forced_display_scale();

// The largest factor that can be forced.
constexpr int kLargestForcedScale = 16;

}  // namespace plat
