#!/usr/bin/env bash
# Faults that used to hang or silence the real game, each made to happen for
# real in an X server of its own:
# - the X server dies (during the first wipe, while idle, during New's wipe,
#   during the winner's hold), the game's window is killed (xdotool
#   windowkill) or destroyed by another client: the game ends at once with
#   status 1 and one line, never spinning;
# - started with its standard streams closed, the game still plays;
# - with no font to be found, the text still shows, in the built-in faces;
# - with no display to be had, the line names the display tried;
# - the heap broken under the allocator's lock (a preload): the allocator's
#   line, the abort's box, status 3, never a frozen window.
# A racy fault is run many times, several runs at once.
#   faults_e2e.sh KESTRATE REFERENCE XWD_PIXEL XWD_REGION DESTROY_WINDOW HEAP_BREAKER
# Exit status: 0 all checks hold, 1 some failed, 77 skipped (no Xvfb).
set -u

game=$1
reference=$2
reader=$3
region=$4
destroy_window=$5
heap_breaker=$6
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
require_x

name=$(basename "$game")
readonly AREA_W=700 AREA_H=610
# Runs with a server each, at the same time.
readonly PARALLEL_RUNS=6
# The game has to end well within this after its display goes: a lost
# connection ends it at once, and the longest stretch without a request to
# the server (the winner's hold) is 2.5 s.
readonly END_LIMIT=2

# Processes of the runs, killed with the rest at exit.
cleanup_runs() {
  local f p
  for f in "$work"/runs/*/pids; do
    [[ -f "$f" ]] || continue
    for p in $(cat "$f"); do kill -9 "$p" 2>/dev/null; done
  done
  cleanup
}
trap cleanup_runs EXIT

# ---------------------------------------------------------------------------
# A game on map 1 that Blue wins with its third move (Red moves first): its
# last move takes Red's last piece, and the winner's hold follows.
hold_game=(
  "h_board 225 125"
  "h1 70 70" "h2 70 150"     # Red (1, 1) jumps to (1, 3)
  "h3 350 350" "h4 350 270"  # Blue (8, 8) to (8, 6)
  "h5 70 150" "h6 150 150"   # Red (1, 3) to (3, 3)
  "h7 350 270" "h8 270 270"  # Blue (8, 6) to (6, 6)
  "h9 150 150" "h10 150 230" # Red (3, 3) to (3, 5)
  "h11 270 270"              # Blue selects (6, 6); its jump to (4, 6) takes (3, 5)
)
readonly HOLD_LAST_CLICK="190 270"
# And the first screens of map 2, for the other cases.
board_game=("board 325 125" "red_selected 70 70")

# The reference screens: each game from a fresh start, one snapshot after
# each click.
mkdir -p "$work/ref" "$work/runs"
reference_of() {  # steps
  local step step_name x y
  {
    echo "snap menu"
    for step in "$@"; do
      read -r step_name x y <<<"$step"
      echo "click $x $y"
      echo "snap $step_name"
    done
  } >"$work/script"
  "$reference" "$work/script" "$work/ref" 2>"$work/ref.err" && return
  echo "FAIL: the headless reference could not be made:" >&2
  cat "$work/ref.err" >&2
  exit 1
}
reference_of "${hold_game[@]}"
reference_of "${board_game[@]}"

# ---------------------------------------------------------------------------
# Helpers on the window $win (at scale 1: these servers are 1280 x 1024).

click_at() { xdotool mousemove --window "$win" "$1" "$2" click 1; }
shows() {
  capture "$win" &&
    [[ "$("$region" "$work/shot.xwd" match "$ref/$1.rgba" "$AREA_W" "$AREA_H" 1 2>/dev/null)" == 0 ]]
}
# Each click, then its screen as the headless backend drew it.
play() {
  local step step_name x y
  for step in "$@"; do
    read -r step_name x y <<<"$step"
    click_at "$x" "$y"
    wait_until 15 shows "$step_name" || { echo "not the screen $step_name after $x,$y"; return 1; }
  done
}
# A wipe part way: black at the top, not yet at the bottom.
mid_wipe() { [[ "$(colours "$win" 5 5 680 590)" == "$BLACK $WHITE" ]]; }
menu_done() { shows menu; }
# The winner's announcement, "Blue kestrates!" in blue across the top.
announced() {
  capture "$win" &&
    (($("$region" "$work/shot.xwd" count "$BLUE" 1 20 690 120) > 1000))
}
# Clicks Quit; the game must then end, with status 0.
quit_and_expect_exit() {  # description, the game's pid
  click_at 530 390  # Quit
  if wait_until 10 ended "$2"; then
    wait "$2"
    expect "$1: exit status after Quit" "$?" 0
  else
    fail "$1: Quit did not end the game"
  fi
}

# Brings the game to a moment; false if it never got there.
reach() {
  case $1 in
    start_wipe) wait_until 15 mid_wipe ;;
    idle) wait_until 15 menu_done && sleep 0.5 ;;
    new_wipe)
      wait_until 15 menu_done && play "${board_game[0]}" && click_at 530 350 &&
        wait_until 15 mid_wipe ;;
    hold)
      wait_until 15 menu_done && play "${hold_game[@]}" || return 1
      read -r x y <<<"$HOLD_LAST_CLICK"
      click_at "$x" "$y"
      wait_until 15 announced ;;
    menu) wait_until 15 menu_done ;;
  esac
}

# One run: a server of its own, the game brought to a moment, then the deed
# (server: the server killed; windowkill: the game's connection cut by
# another client; destroy: its window destroyed by another client). Writes
# to runs/NAME/result: the moment, the deed, the exit status ("hung" when it
# did not end), the seconds to the end, the lines on standard error, the
# game's peak resident memory in KiB, and the processor ticks it used after
# the deed; and the line itself to runs/NAME/line.
one_run() {  # name moment deed
  local run=$1 moment=$2 deed=$3
  local dir="$work/runs/$run"
  mkdir -p "$dir"
  ref="$work/ref"
  work=$dir  # the capture helpers and start_x write under $work
  pids=()
  start_x 1280x1024
  local xpid=${pids[0]}
  "$game" >"$dir/out" 2>"$dir/err" &
  local gpid=$!
  pids+=("$gpid")
  echo "${pids[*]}" >"$dir/pids"
  win=$(window_of_class MyGui)
  if [[ -z "$win" ]] || ! reach "$moment" >"$dir/reach.log" 2>&1; then
    echo "$moment $deed unreached" >"$dir/result"
    stop_x
    return
  fi
  local rss ticks t0 t1 status=hung
  rss=$(awk '/^VmHWM/ {print $2}' "/proc/$gpid/status")
  ticks=$(cpu_ticks "$gpid")
  case $deed in
    server) kill -9 "$xpid" ;;
    windowkill) xdotool windowkill "$win" ;;
    destroy) "$destroy_window" "$win" ;;
  esac
  t0=$(now)
  local deadline=$((SECONDS + END_LIMIT + 3))
  until ended "$gpid" || ((SECONDS >= deadline)); do sleep 0.02; done
  t1=$(now)
  if ended "$gpid"; then
    wait "$gpid"
    status=$?
    ticks=0
  else
    ticks=$(($(cpu_ticks "$gpid") - ticks))
  fi
  echo "$moment $deed $status $(elapsed "$t0" "$t1") $(wc -l <"$dir/err") $rss $ticks" >"$dir/result"
  head -n 1 "$dir/err" >"$dir/line"
  stop_x
  # A server killed outright leaves its lock and socket behind.
  local n
  n=$(tr -dc 0-9 <"$(ls "$dir"/display.* | head -n 1)")
  if [[ "$deed" == server && -n "$n" && "$(tr -dc 0-9 <"/tmp/.X$n-lock" 2>/dev/null)" == "$xpid" ]]; then
    rm -f "/tmp/.X$n-lock" "/tmp/.X11-unix/X$n"
  fi
}

# Starts a run in the background, at most PARALLEL_RUNS at a time.
runs=()
start_run() {  # moment deed
  while (($(jobs -rp | wc -l) >= PARALLEL_RUNS)); do wait -n; done
  local run="${1}_${2}_${#runs[@]}"
  runs+=("$run")
  (one_run "$run" "$1" "$2") >"$work/runs/$run.log" 2>&1 &
}

# Checks every run of a deed and prints its figures.
check_runs() {  # deed, the line expected (with DISPLAY standing for the display)
  local deed=$1 expected=$2 run moment d status secs lines rss ticks display
  local count=0 worst=0 total=0 peak=0 failed_before=$failures
  for run in "${runs[@]}"; do
    [[ "$run" == *"_${deed}_"* ]] || continue
    count=$((count + 1))
    if [[ ! -f "$work/runs/$run/result" ]]; then
      fail "$run: the run did not finish"
      cat "$work/runs/$run.log" >&2
      continue
    fi
    read -r moment d status secs lines rss ticks <"$work/runs/$run/result"
    if [[ "$status" == unreached ]]; then
      fail "$run: the game never reached the moment ($(cat "$work/runs/$run/reach.log" 2>/dev/null))"
      continue
    fi
    display=":$(tr -dc 0-9 <"$(ls "$work/runs/$run"/display.* | head -n 1)")"
    if [[ "$status" == hung ]]; then
      fail "$run: still running $secs s after the $deed, $ticks processor ticks used meanwhile"
      continue
    fi
    [[ "$status" == 1 ]] || fail "$run: exit status $status, expected 1"
    between "$secs" 0 "$END_LIMIT" || fail "$run: ended $secs s after the $deed"
    [[ "$lines" == 1 ]] || fail "$run: $lines lines on standard error: $(cat "$work/runs/$run/err")"
    [[ "$(cat "$work/runs/$run/line")" == "${expected//DISPLAY/$display}" ]] ||
      fail "$run: the line was '$(cat "$work/runs/$run/line")'"
    total=$(awk -v a="$total" -v b="$secs" 'BEGIN {print a + b}')
    awk -v a="$secs" -v b="$worst" 'BEGIN {exit !(a > b)}' && worst=$secs
    ((rss > peak)) && peak=$rss
  done
  local figures
  figures="$count runs; time to end mean $(awk -v t="$total" -v n="$count" 'BEGIN {printf "%.2f", t / n}') s, \
worst $worst s; peak memory $((peak / 1024)) MiB"
  if ((failures == failed_before)); then
    pass "$deed: status 1 and one line each; $figures"
  else
    echo "$deed: $((failures - failed_before)) failures; of the runs that ended: $figures"
  fi
}

# ---------------------------------------------------------------------------
echo "# The X server dies: the game ends at once, status 1, one line"
# 14 of 42 such runs used to hang, spinning; 24 runs would show that nearly
# always. The game's own connection cut, or its window destroyed, by another
# client ends it the same way.
for ((k = 0; k < 6; k++)); do
  for moment in start_wipe idle new_wipe hold; do start_run "$moment" server; done
done
for ((k = 0; k < 4; k++)); do
  start_run idle windowkill
  start_run hold windowkill
  start_run menu destroy
done
wait
check_runs server "$name: lost the connection to the display DISPLAY"
check_runs windowkill "$name: lost the connection to the display DISPLAY"
check_runs destroy "$name: the window was destroyed by another program"

# ---------------------------------------------------------------------------
echo "# No display at a display that is not there: its name and SDL's reason"
start_x 640x480
gone=$DISPLAY
stop_x
DISPLAY=$gone timeout 20 env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER \
  "$game" >"$work/out" 2>"$work/err"
expect "exit status" "$?" 1
expect "the line" "$(sed 's/ (SDL: .*)$/ (SDL: ...)/' "$work/err")" \
  "$name: cannot open the window: no display: X11: cannot connect to the X display \"$gone\"; Wayland: XDG_RUNTIME_DIR is not set, so there is no Wayland compositor to find (SDL: ...)"

# ---------------------------------------------------------------------------
echo "# Standard streams closed: the game plays all the same"
ref="$work/ref"
start_x 1280x1024
# A language name too long for fontconfig makes it warn on standard error.
long_lang=$(printf 'a%.0s' {1..300})
closed_case() {  # description, then the redirections as words: in out err
  local what=$1 game_pid
  shift
  case "$*" in
    "err") LANG=$long_lang "$game" </dev/null >/dev/null 2>&- & ;;
    "in out err") LANG=$long_lang "$game" <&- >&- 2>&- & ;;
  esac
  game_pid=$!
  pids+=("$game_pid")
  win=$(window_of_class MyGui)
  if [[ -z "$win" ]]; then
    fail "$what: no window"
    return
  fi
  expect "$what: descriptors 0 to 2" \
    "$(readlink "/proc/$game_pid/fd/0" "/proc/$game_pid/fd/1" "/proc/$game_pid/fd/2" | tr '\n' ' ')" \
    "/dev/null /dev/null /dev/null "
  if wait_until 15 menu_done && play "${board_game[@]}"; then
    pass "$what: the menu, the board and a selection, as drawn headless"
  else
    fail "$what: the game did not play"
  fi
  quit_and_expect_exit "$what" "$game_pid"
}
closed_case "standard error closed" err
closed_case "all three closed" in out err

# ---------------------------------------------------------------------------
echo "# No font to be found: the text shows in the built-in faces"
fallback_line="$name: fontconfig finds no usable font; text is drawn in the built-in Liberation Sans and Liberation Serif"
printf '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n<fontconfig></fontconfig>\n' \
  >"$work/no-fonts.conf"
# Texts that must show, each as pixels of its colour in its box.
wipe_done() { [[ "$(colours "$win" 5 5 680 590)" == "$BLACK $BLACK" ]]; }
piece_shown() { [[ "$(colours "$win" 70 70)" == "$RED" ]]; }
texts_show() {  # description
  local title new turn red blue
  wait_until 15 wipe_done || true
  title=$("$region" "$work/shot.xwd" count "$VIOLET" 5 5 640 50)    # "Click the map you want ..."
  click_at 325 125
  wait_until 10 piece_shown || true
  capture "$win"
  red=$("$region" "$work/shot.xwd" count "$RED" 425 95 525 160)     # Red's score
  blue=$("$region" "$work/shot.xwd" count "$BLUE" 525 95 640 160)   # Blue's score
  turn=$("$region" "$work/shot.xwd" count "$RED" 435 185 690 220)   # "It's red's turn."
  new=$("$region" "$work/shot.xwd" count "$VIOLET" 495 335 565 365) # "New"
  if ((title > 200 && red > 20 && blue > 20 && turn > 20 && new > 20)); then
    pass "$1: title, scores, turn line and New drawn ($title $red $blue $turn $new text pixels)"
  else
    fail "$1: text pixels: title $title, scores $red $blue, turn line $turn, New $new"
  fi
}
no_fonts_case() {  # description, then the command that starts the game
  local what=$1 game_pid
  shift
  "$@" >"$work/out" 2>"$work/err" &
  game_pid=$!
  pids+=("$game_pid")
  win=$(window_of_class MyGui)
  if [[ -z "$win" ]]; then
    fail "$what: no window"
    cat "$work/err" >&2
    return
  fi
  texts_show "$what"
  quit_and_expect_exit "$what" "$game_pid"
  expect "$what: the one line on standard error" "$(cat "$work/err")" "$fallback_line"
}
no_fonts_case "a configuration without fonts" env FONTCONFIG_FILE="$work/no-fonts.conf" "$game"
# Where a mount namespace can be had (root), no font files at all either.
if unshare -m --propagation private true 2>/dev/null; then
  hide_fonts='for d in /usr/share/fonts /usr/local/share/fonts "$HOME/.fonts" "$HOME/.local/share/fonts"; do
    [ -d "$d" ] && mount -t tmpfs none "$d"; done; exec "$0"'
  no_fonts_case "no font files" unshare -m --propagation private sh -c "$hide_fonts" "$game"
else
  echo "(no mount namespace here: the case without font files is left out)"
fi
stop_x

# ---------------------------------------------------------------------------
echo "# The heap broken under the allocator's lock: its line, the box, status 3"
# The abort comes from inside the allocator, its lock held (the computer's
# thread makes the process threaded, so the lock is taken): a handler that
# allocated froze there for good. The box is shown by a process of its own.
start_x 1280x1024
start_wm
KX_BREAK_AT=1 LD_PRELOAD=$heap_breaker "$game" --computer red --level 1 >"$work/out" 2>"$work/err" &
game_pid=$!
pids+=("$game_pid")
win=$(window_of_class MyGui)
abort_box() { xwininfo -root -tree | awk -v name="\"$name\": " 'index($0, name) {print $1; exit}'; }
box_up() { [[ -n "$(abort_box)" ]]; }
if [[ -n "$win" ]] && wait_until 15 menu_done; then
  click_at 325 125  # map 2; the computer (Red) moves first
  sleep 1.5
  kill -USR1 "$game_pid"  # the next allocation breaks the heap
  t0=$(now)
  click_at 350 350
  if wait_until 5 box_up; then
    t1=$(now)
    between "$(elapsed "$t0" "$t1")" 0 1 || fail "broken heap: the box came $(elapsed "$t0" "$t1") s after the click"
    box=$(abort_box)
    t2=$(now)
    for ((k = 0; k < 5; k++)); do
      xdotool windowactivate --sync "$box" key --window "$box" Return >/dev/null 2>&1
      wait_until 2 ended "$game_pid" && break
    done
    if ended "$game_pid"; then
      wait "$game_pid"
      expect "broken heap: exit status" "$?" 3
      pass "broken heap: the box $(elapsed "$t0" "$t1") s after the click; the end $(elapsed "$t2" "$(now)") s after its answer"
    else
      fail "broken heap: still running after Return on the box"
    fi
  else
    fail "broken heap: no box within 5 s ($(ended "$game_pid" && echo ended || echo "still running"))"
  fi
  expect "broken heap: the allocator's line" "$(head -n 1 "$work/err")" "malloc(): corrupted top size"
else
  fail "broken heap: the game did not reach its menu"
fi
stop_x

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks hold"
