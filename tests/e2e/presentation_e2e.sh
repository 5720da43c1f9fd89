#!/usr/bin/env bash
# How the real window shows its picture on other screens than the usual one:
# screens of depth 30, 16 and 8, a window far larger than its screen and
# shrunk again, the window's icon, and a Wayland display that is not there.
#   presentation_e2e.sh KESTRATE PROBE XWD_PIXEL
# Exit status: 0 all checks hold, 1 some failed, 77 skipped (no Xvfb).
set -u

game=$1
probe=$2
reader=$3
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
require_x

# Pixel for pixel: the points below are the game's own.
export KESTRATE_SCALE=1

start_game() {
  : >"$work/out"
  : >"$work/err"
  "$game" >"$work/out" 2>"$work/err" &
  game_pid=$!
  pids+=("$game_pid")
}
show_output() {
  echo "--- stdout" >&2
  cat "$work/out" >&2
  echo "--- stderr" >&2
  cat "$work/err" >&2
}
expect_exit() {  # description, status
  if wait_until 10 ended "$game_pid"; then
    wait "$game_pid"
    expect "$1" "$?" "$2"
  else
    fail "$1: the program did not end"
  fi
}

# The menu: its black area, square 2's violet frame, the white beyond it.
menu_colours() { colours "$1" 5 5 689 599 303 125 695 300; }
# Violet at the screen's depth: full blue, no green, about half red.
violet_like() { [[ "$1" =~ ^([0-9A-F]{2})00FF$ ]] && ((16#${BASH_REMATCH[1]} >= 0x70 && 16#${BASH_REMATCH[1]} <= 0xA0)); }

# ---------------------------------------------------------------------------
for depth in 30 16 8; do
  echo "# A screen of depth $depth"
  start_x 1024x768x$depth
  start_game
  win=$(window_of_class MyGui)
  if [[ -z "$win" ]]; then
    fail "depth $depth: no window"
    show_output
    stop_x
    continue
  fi
  menu_drawn() { read -r a b c d < <(menu_colours "$win"); [[ "$a $b $d" == "$BLACK $BLACK $WHITE" ]]; }
  wait_until 10 menu_drawn || fail "depth $depth: the menu is not shown: $(menu_colours "$win")"
  read -r a b c d < <(menu_colours "$win")
  violet_like "$c" && pass "depth $depth: the squares' frame in violet ($c)" ||
    fail "depth $depth: the squares' frame is $c, not violet"
  xdotool mousemove --window "$win" 530 390 click 1
  expect_exit "depth $depth: exit status after Quit" 0
  expect "depth $depth: nothing on standard error" "$(cat "$work/err")" ""
  stop_x
done

# ---------------------------------------------------------------------------
echo "# A window made 16000 x 16000, then small: memory follows it, both ways"
start_x 1280x1024
: >"$work/out"
"$probe" >"$work/out" 2>"$work/err" &
probe_pid=$!
pids+=("$probe_pid")
win=$(window_of_class MyGui)
has_line() { grep -qx -- "$1" "$work/out"; }
paints() { grep -c '^paint ' "$work/out"; }
# Resident and peak memory of the probe, in megabytes.
memory_mb() { awk -v key="$1:" '$1 == key {print int($2 / 1024)}' "/proc/$probe_pid/status"; }
if [[ -n "$win" ]] && wait_until 10 has_line "paint 1 1280 1024"; then
  n=$(paints)
  xdotool windowsize "$win" 16000 16000
  # The client grows, but no more of it than the screen can show is kept.
  wait_until 20 sh -c "[ \$(grep -c '^paint ' '$work/out') -gt $n ]" || fail "no paint after growing"
  expect "the huge window's client as the probe sees it" "$(grep '^paint ' "$work/out" | tail -n 1 | cut -d' ' -f3-)" "1280 1024"
  peak=$(memory_mb VmHWM)
  ((peak < 150)) && pass "peak memory of a 16000 x 16000 window: $peak MB" ||
    fail "a 16000 x 16000 window took $peak MB at its peak"
  xdotool windowsize "$win" 400 300
  wait_until 20 sh -c "grep -q '^paint [0-9]* 400 300\$' '$work/out'" || fail "no paint at 400 x 300"
  resident=$(memory_mb VmRSS)
  ((resident < 60)) && pass "resident after shrinking to 400 x 300: $resident MB" ||
    fail "still $resident MB resident after shrinking to 400 x 300"
  expect "the small window shows its marker" "$(colours "$win" 30 30 320 220)" "$BLUE $WHITE"
else
  fail "the probe showed no window"
  show_output
fi
kill "$probe_pid" 2>/dev/null
stop_x

# ---------------------------------------------------------------------------
echo "# The window's icon"
start_x 1024x768
start_game
win=$(window_of_class MyGui)
if [[ -n "$win" ]]; then
  icon=$(xprop -id "$win" _NET_WM_ICON)
  [[ "$icon" == *"Icon (64 x 64):"* ]] && pass "_NET_WM_ICON holds a 64 x 64 icon" ||
    fail "no 64 x 64 _NET_WM_ICON: ${icon:0:80}"
  xdotool mousemove --window "$win" 530 390 click 1
  expect_exit "exit status after Quit" 0
else
  fail "no window for the icon"
fi

# ---------------------------------------------------------------------------
echo "# Wayland asked for, and none there: one line, status 1"
mkdir -m 700 "$work/runtime"
name=$(basename "$game")
for case in "unset" "empty"; do
  if [[ $case == unset ]]; then
    env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR SDL_VIDEODRIVER=wayland \
      timeout 20 "$game" >"$work/out" 2>"$work/err"
    status=$?
    want="$name: cannot open the window: no display: XDG_RUNTIME_DIR is not set, so there is no Wayland compositor to find"
  else
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/runtime" SDL_VIDEODRIVER=wayland \
      timeout 20 "$game" >"$work/out" 2>"$work/err"
    status=$?
    want="$name: cannot open the window: no display: no Wayland compositor at $work/runtime/wayland-0: No such file or directory"
  fi
  expect "XDG_RUNTIME_DIR $case: status" "$status" 1
  expect "XDG_RUNTIME_DIR $case: the one line" "$(cat "$work/err")" "$want"
done

echo "# A Wayland display named but not there, not asked for: X11 is used"
WAYLAND_DISPLAY=nothere XDG_RUNTIME_DIR="$work/runtime" start_game
win=$(window_of_class MyGui)
if [[ -n "$win" ]]; then
  pass "the window opened on X11"
  xdotool mousemove --window "$win" 530 390 click 1
  expect_exit "exit status after Quit" 0
  expect "nothing on standard error" "$(cat "$work/err")" ""
else
  fail "no window on X11 with a Wayland display that is not there"
  show_output
fi
stop_x

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks hold"
