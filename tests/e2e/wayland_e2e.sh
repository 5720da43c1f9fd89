#!/usr/bin/env bash
# The game as a native Wayland client: a nested compositor (weston on its X11
# backend inside Xvfb) shows it in its own X window, through which xdotool's
# clicks reach the game and xwd captures what the compositor shows. At output
# scales 1 and 2: the first menu, a map, a selection and a step, each screen
# matched whole against the headless backend's pixels (every game pixel a
# crisp block of scale x scale), a title bar above the picture, Quit with
# status 0 and nothing on standard error. And the compositor killed at five
# moments of a game against the computer (the first wipe, idle at the menu,
# New's wipe, the computer thinking, its selection pause): each time the game
# ends at once with status 1 and one line, never spinning.
#   wayland_e2e.sh KESTRATE REFERENCE XWD_REGION
# Exit status: 0 all checks hold, 1 some failed, 77 skipped (no Xvfb or weston).
set -u

game=$1
reference=$2
region=$3
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
require_x
if ! command -v weston >/dev/null 2>&1; then
  echo "SKIP: weston is not installed"
  exit 77
fi

# The part of the window the reference covers, as in the X11 tests.
readonly AREA_W=700 AREA_H=610
# The compositor's background, which no part of the game's window shows.
readonly BACKGROUND=204060

# The screens, one click each from the one before, in game coordinates.
steps=(
  "board 325 125"         # the map 2 square
  "red_selected 70 70"    # Red's piece at (1, 1)
  "red_step 110 110"      # a step to (2, 2)
)
{
  echo "snap menu"
  for step in "${steps[@]}"; do
    read -r name x y <<<"$step"
    echo "click $x $y"
    echo "snap $name"
  done
} >"$work/script"
mkdir -p "$work/ref"
if ! "$reference" "$work/script" "$work/ref" 2>"$work/ref.err"; then
  echo "FAIL: the headless reference could not be made:" >&2
  cat "$work/ref.err" >&2
  exit 1
fi

# Room for the compositor's window at both scales (1024 x 768 and 1440 x
# 1280), and for the pointer beside it.
readonly SCREEN_W=1600 SCREEN_H=1400
start_x ${SCREEN_W}x$SCREEN_H

# A compositor of its own: a private runtime folder and socket, the desktop
# shell without its panel, no screen blanking. Its X11 backend gives it a seat
# (the X server's pointer and keyboard): SDL 2.26 crashes on a compositor
# that has none (weston's headless backend), so that backend is not used.
weston_runs=0
start_weston() {  # at $scale, of $output_w x $output_h in the output's own units
  weston_runs=$((weston_runs + 1))
  runtime="$work/runtime.$weston_runs"
  mkdir -m 700 "$runtime"
  socket="kestrate-test-$$-$weston_runs"
  cat >"$work/weston.ini" <<EOF
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff$BACKGROUND
locking=false
EOF
  XDG_RUNTIME_DIR="$runtime" weston --backend=x11-backend.so --use-pixman --socket="$socket" \
    --width="$output_w" --height="$output_h" --scale="$scale" --config="$work/weston.ini" \
    --log="$work/weston.$scale.log" >/dev/null 2>&1 &
  weston_pid=$!
  pids+=("$weston_pid")
  compositor=$(timeout 20 xdotool search --sync --class '^Weston Compositor$' 2>/dev/null | head -n 1)
  [[ -n "$compositor" ]] && wait_until 20 test -S "$runtime/$socket" || return 1
  # Up once its shell (a client of its own) has drawn the background: the
  # shell places the game's window and hands it the focus.
  wait_until 20 background_shown
}
# (At the top right corner: the pointer starts at the top left.)
background_shown() {
  local right=$((output_w * scale))
  xwd -id "$compositor" -silent >"$work/shot.xwd" 2>/dev/null &&
    [[ "$("$region" "$work/shot.xwd" count "$BACKGROUND" $((right - 8)) 0 "$right" 8)" == 64 ]]
}

start_game() {  # the game's arguments
  : >"$work/out"
  : >"$work/err"
  # (KX_E2E_GAME_PRELOAD: what a sanitizer tree keeps loaded for its leak check.)
  LD_PRELOAD="${KX_E2E_GAME_PRELOAD:-}" SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY="$socket" \
    XDG_RUNTIME_DIR="$runtime" "$game" "$@" >"$work/out" 2>"$work/err" &
  game_pid=$!
  pids+=("$game_pid")
}

show_output() {
  echo "--- kestrate stdout" >&2
  cat "$work/out" >&2
  echo "--- kestrate stderr" >&2
  cat "$work/err" >&2
  echo "--- weston log (last lines)" >&2
  tail -n 20 "$work/weston.$scale.log" >&2
}

# The game's picture in the compositor's window: its top row is white from
# edge to edge (the black field starts one game pixel in), longer than any
# white run of a title bar; sets ox and oy.
locate_picture() {
  local at
  xwd -id "$compositor" -silent >"$work/shot.xwd" 2>/dev/null || return 1
  at=$("$region" "$work/shot.xwd" find "$WHITE" $((690 * scale)) 2>/dev/null) || return 1
  [[ "$at" != none ]] || return 1
  read -r ox oy <<<"$at"
}

# The compositor's window shows the named reference screen at the picture's
# place (within the box, if given), every game pixel a crisp block.
shows() {  # reference name [X1 Y1 X2 Y2]
  local name=$1
  shift
  xwd -id "$compositor" -silent >"$work/shot.xwd" 2>/dev/null &&
    [[ "$("$region" "$work/shot.xwd" match_at "$ox" "$oy" "$work/ref/$name.rgba" \
          "$AREA_W" "$AREA_H" "$scale" "$@" 2>"$work/match.err")" == 0 ]]
}

expect_screen() {  # description, reference name [box]
  local what=$1
  shift
  if wait_until 15 shows "$@"; then
    pass "$what"
  else
    fail "$what: the window does not show the headless screen '$1' ($(cat "$work/match.err"))"
  fi
}

# The compositor draws the pointer into what it shows, and leaves it drawn
# where the pointer left its window: it is kept in the window's bottom right
# corner, beyond the part of the game's window that is matched, but for clicks.
park_pointer() {
  xdotool mousemove --window "$compositor" $((output_w * scale - 4)) $((output_h * scale - 4))
}
# The compositor follows the pointer only from its first entry into its
# window: one that was there when the window appeared is not seen to move,
# and clicks go where the compositor last saw it.
enter_pointer() {
  xdotool mousemove $((SCREEN_W - 1)) $((SCREEN_H - 1))
  park_pointer
}

# Clicks the compositor's window where the game pixel (x, y) shows.
click_at() {
  xdotool mousemove --window "$compositor" $((ox + ($1 * 2 + 1) * scale / 2)) \
    $((oy + ($2 * 2 + 1) * scale / 2)) click 1
  park_pointer
}

play() {  # output scale, output width and height in its own units
  scale=$1 output_w=$2 output_h=$3
  echo "# Output scale $scale"
  if ! start_weston; then
    fail "scale $scale: weston did not come up"
    show_output
    return
  fi
  enter_pointer
  start_game
  # The menu is looked for where its top row was found. Its first drawing
  # frames Quit narrower than its later ones, and SDL reports the
  # compositor's first configures as exposes, which draw it again: it is
  # matched above Quit's frame.
  menu_shown() { locate_picture && shows menu 0 0 "$AREA_W" 360; }
  if ! wait_until 20 menu_shown; then
    fail "scale $scale: the first menu does not show ($(cat "$work/match.err" 2>/dev/null))"
    show_output
    return
  fi
  pass "scale $scale: the first menu, at $ox,$oy in the compositor's window"

  # A title bar above the picture: none of the compositor's background there,
  # and not the game's white alone.
  local top=$((oy - 20 * scale)) width=$((690 * scale)) area background white
  if ((top < 0)); then
    fail "scale $scale: no room for a title bar above the picture (at $oy)"
  else
    area=$((width * 18 * scale))
    background=$("$region" "$work/shot.xwd" count "$BACKGROUND" "$ox" "$top" $((ox + width)) $((oy - 2 * scale)))
    white=$("$region" "$work/shot.xwd" count "$WHITE" "$ox" "$top" $((ox + width)) $((oy - 2 * scale)))
    if [[ "$background" == 0 ]] && ((white < area)); then
      pass "scale $scale: a title bar above the picture"
    else
      fail "scale $scale: no title bar above the picture ($background background, $white white of $area)"
    fi
  fi

  local step name x y
  for step in "${steps[@]}"; do
    read -r name x y <<<"$step"
    click_at "$x" "$y"
    expect_screen "scale $scale: after the click at $x,$y, '$name'" "$name"
  done

  click_at 530 390
  if wait_until 15 ended "$game_pid"; then
    wait "$game_pid"
    expect "scale $scale: exit status after Quit" "$?" 0
  else
    fail "scale $scale: the game did not end after Quit"
  fi
  expect "scale $scale: nothing on standard error" "$(cat "$work/err")" ""
  ((failures)) && show_output
  kill "$weston_pid" 2>/dev/null
  wait "$weston_pid" 2>/dev/null
}

started=$SECONDS
play 1 1024 768
play 2 720 640
echo "both scales in $((SECONDS - started)) s"

# ---------------------------------------------------------------------------
# The compositor killed (kill -9) at a moment of a game against the computer.
END_LIMIT=$(time_limit 1)
readonly END_LIMIT
# One pixel of the game's picture has the colour.
pixel_is() {  # colour x y
  [[ "$("$region" "$work/shot.xwd" count "$1" $((ox + $2 * scale)) $((oy + $3 * scale)) \
        $((ox + $2 * scale + 1)) $((oy + $3 * scale + 1)) 2>/dev/null)" == 1 ]]
}
# A wipe part way: black at the field's top left, not yet at its bottom right.
mid_wipe() {
  xwd -id "$compositor" -silent >"$work/shot.xwd" 2>/dev/null &&
    pixel_is "$BLACK" 5 5 && pixel_is "$WHITE" 680 590
}
# The computer's piece selected, its targets framed in yellow on the board.
selection_shown() {
  xwd -id "$compositor" -silent >"$work/shot.xwd" 2>/dev/null &&
    (($("$region" "$work/shot.xwd" count "$YELLOW" "$ox" "$oy" $((ox + 370 * scale)) \
        $((oy + 370 * scale)) 2>/dev/null) > 0))
}
# The menu, first drawn or drawn again (the window's new title against the
# computer brings an expose, and the redraw places the prompt apart): its map
# squares.
menu_ready() { locate_picture && shows menu 0 80 "$AREA_W" 360; }
# Brings the game to the moment; false if it never got there.
reach() {
  case $1 in
    first_wipe) wait_until 15 locate_picture && wait_until 5 mid_wipe ;;
    idle) wait_until 20 menu_ready && sleep 0.3 ;;
    new_wipe)  # New just after the map: the menu's wipe, killed within 0.2 s
      wait_until 20 menu_ready && click_at 325 125 && sleep 0.3 && click_at 530 350 && sleep 0.1 ;;
    thinking) wait_until 20 menu_ready && click_at 325 125 && sleep 0.3 ;;
    selection) wait_until 20 menu_ready && click_at 325 125 && wait_until 10 selection_shown ;;
  esac
}
lost_compositor() {  # moment
  local moment=$1 t0 t1 status
  scale=1 output_w=1024 output_h=768
  if ! start_weston; then
    fail "$moment: weston did not come up"
    return
  fi
  enter_pointer
  start_game --computer red --level 5
  if ! reach "$moment"; then
    fail "$moment: the game never got there ($(cat "$work/match.err" 2>/dev/null))"
    show_output
    kill "$weston_pid" "$game_pid" 2>/dev/null
    return
  fi
  kill -9 "$weston_pid"
  t0=$(now)
  wait "$weston_pid" 2>/dev/null
  wait_until 5 ended "$game_pid"
  t1=$(now)
  if ! ended "$game_pid"; then
    fail "$moment: still running $(elapsed "$t0" "$t1") s after the compositor went ($(cpu_ticks "$game_pid") ticks)"
    kill -9 "$game_pid"
    return
  fi
  wait "$game_pid"
  status=$?
  expect "$moment: exit status" "$status" 1
  expect "$moment: the line" "$(cat "$work/err")" \
    "$(basename "$game"): lost the connection to the Wayland display $socket"
  between "$(elapsed "$t0" "$t1")" 0 "$END_LIMIT" || fail "$moment: ended $(elapsed "$t0" "$t1") s after"
  echo "$moment: ended $(elapsed "$t0" "$t1") s after the compositor was killed"
}
echo "# The compositor killed: status 1 and one line, at once"
for moment in first_wipe idle new_wipe thinking selection; do lost_compositor "$moment"; done

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks hold"
