#!/usr/bin/env bash
# Keyboard play in the real window: the arrow keys show and move the cursor's
# cyan frame over the picture, Enter and Space click at it, a mouse move hides
# it, and Quit by keys ends the program with status 0.
#   keyboard_e2e.sh KESTRATE XWD_PIXEL DESTROY_WATCH
# Exit status: 0 all checks hold, 1 some failed, 77 skipped (no Xvfb).
set -u

game=$1
reader=$2
destroy_watch=$3
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
require_x

readonly CYAN=00FFFF

# A screen small enough that the picture is shown 1:1.
start_x 1024x768
start_wm
"$game" >"$work/out" 2>"$work/err" &
game_pid=$!
pids+=("$game_pid")
win=$(window_of_class MyGui)
[[ -n "$win" ]] || { echo "FAIL: no game window" >&2; cat "$work/err" >&2; exit 1; }
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || xdotool windowfocus --sync "$win"

pixel_is() { [[ "$(colours "$win" "$1" "$2")" == "$3" ]]; }
# Waits (bounded) until the pixel shows the colour.
expect_pixel() {  # description, x, y, colour
  if wait_until 10 pixel_is "$2" "$3" "$4"; then pass "$1"; else
    fail "$1: ($2, $3) is $(colours "$win" "$2" "$3"), expected $4"; fi
}
keys() { xdotool key --delay 30 "$@"; }

# The menu, wiped in completely (its last pixel black).
expect_pixel "the menu is up" 689 599 "$BLACK"
expect_pixel "no cursor before a key" 201 125 "$VIOLET"

keys Right
expect_pixel "the first key shows the cursor on map 1" 201 125 "$CYAN"
keys Right
expect_pixel "right: the cursor on map 2" 301 125 "$CYAN"
expect_pixel "map 1 as the game drew it again" 201 125 "$VIOLET"

keys Return
expect_pixel "Enter on map 2 opens its board" 70 70 "$RED"
expect_pixel "the cursor on the board's first cell" 51 70 "$CYAN"
keys space
expect_pixel "Space selects Red's piece: its target (2, 2) framed yellow" 93 110 "$YELLOW"
keys Down Right Return
expect_pixel "the step to (2, 2)" 110 110 "$RED"
expect_pixel "the cursor on (2, 2)" 91 110 "$CYAN"

xdotool mousemove --window "$win" 600 500
expect_pixel "a mouse move hides the cursor" 91 110 "$RED"

# Back to the cursor (on (2, 2)), right to New, down to Quit, Enter.
keys Right Right Right Right Right Right Right Right Down
expect_pixel "the cursor on Quit" 491 390 "$CYAN"
keys Return
if wait_until 10 ended "$game_pid"; then
  wait "$game_pid"
  expect "Quit by keys: exit status" "$?" 0
else
  fail "the game did not end after Quit by keys"
fi

((failures == 0)) || { cat "$work/err" >&2; exit 1; }
