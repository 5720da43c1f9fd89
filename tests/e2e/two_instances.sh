#!/usr/bin/env bash
# Two games on one desktop at the same time: each opens its own window, each
# plays on its own, and ending one leaves the other running.
#   two_instances.sh KESTRATE XWD_PIXEL
# Exit status: 0 all checks hold, 1 some failed, 77 skipped (no Xvfb).
set -u

game=$1
reader=$2
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
require_x

# The menu is up once its wipe has reached the bottom-right corner of its area.
menu_up() { [[ "$(colours "$1" 5 5 680 590)" == "$BLACK $BLACK" ]]; }
# The window shows the colour at a client point.
shows() { [[ "$(colours "$1" "$2" "$3")" == "$4" ]]; }
several_windows() { [[ $(windows_of_game | wc -l) -ge $1 ]]; }
windows_of_game() { xdotool search --classname MyGui 2>/dev/null | sort -u; }
# Raises the window, then clicks it at client coordinates.
click_in() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1
  xdotool mousemove --window "$1" "$2" "$3" click 1
}
expect_ended() {  # description, pid
  if wait_until 10 ended "$2"; then
    wait "$2"
    expect "$1" "$?" 0
  else
    fail "$1: did not end"
  fi
}

# Its clicks and checks are at the game's own pixels: no fit to the screen.
export KESTRATE_SCALE=1
start_x 1280x1024
start_wm

"$game" >"$work/first.log" 2>&1 &
first=$!
pids+=("$first")
wait_until 10 several_windows 1 || fail "the first window did not appear"
first_win=$(windows_of_game | head -n 1)

"$game" >"$work/second.log" 2>&1 &
second=$!
pids+=("$second")
wait_until 10 several_windows 2 ||
  fail "the second window did not appear"
second_win=$(windows_of_game | grep -v -x "$first_win" | head -n 1)
expect "windows of class MyGui" "$(windows_of_game | wc -l)" 2

wait_until 10 menu_up "$first_win" || fail "the first game shows no menu"
wait_until 10 menu_up "$second_win" || fail "the second game shows no menu"

# Map 2 in the second game only: its board, while the first stays on its menu.
click_in "$second_win" 325 125
wait_until 5 shows "$second_win" 70 70 "$RED" ||
  fail "the second game did not start map 2"
expect "second game: red (1, 1), blue (8, 8), rock (4, 4)" \
  "$(colours "$second_win" 70 70 350 350 190 190)" "$RED $BLUE $BLACK"
wait_until 5 menu_up "$first_win" || fail "the first game left its menu"

# Quit in the second game: it ends with 0, the first goes on.
click_in "$second_win" 530 390
expect_ended "the second game's exit status after Quit" "$second"
ended "$first" && fail "the first game ended with the second"
wait_until 5 menu_up "$first_win" || fail "the first game no longer shows its menu"

# The first game still plays: map 1, then Quit.
click_in "$first_win" 225 125
wait_until 5 shows "$first_win" 70 70 "$RED" ||
  fail "the first game did not start map 1"
click_in "$first_win" 530 390
expect_ended "the first game's exit status after Quit" "$first"

((failures == 0)) || { echo "$failures check(s) failed"; exit 1; }
echo "all checks hold"
