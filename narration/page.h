// The game in words for the page's screen reader support (narrator.h).
#pragma once

namespace narration {

// Installs the idle observer that tells the page what changed.
void install();

}  // namespace narration
