#!/usr/bin/env bash
# The real window, end to end: the probe program runs in an X server of its
# own (Xvfb), is clicked with xdotool, captured with xwd and looked at pixel by
# pixel, the way a person at the screen would see it.
#   window_e2e.sh PROBE XWD_PIXEL SILENT_WM GONE_WINDOW_PROBE DESTROY_WATCH
# Exit status: 0 all checks hold, 1 some failed, 77 skipped (no Xvfb).
set -u

probe=$1
reader=$2
silent_wm=$3
gone_window_probe=$4
destroy_watch=$5

. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
require_x

# Starts the probe with its output in $work/out and $work/err; sets probe_pid.
start_probe() {
  : >"$work/out"
  : >"$work/err"
  "$probe" >"$work/out" 2>"$work/err" &
  probe_pid=$!
  pids+=("$probe_pid")
}

has_line() { grep -qx -- "$1" "$work/out"; }
paints() { grep -c '^paint ' "$work/out"; }

probe_window() { window_of_class MyGui; }

# The window manager's frame round a client window: its ancestor just below the root.
frame_of() {
  local w=$1 parent k
  for ((k = 0; k < 10; k++)); do
    parent=$(xwininfo -id "$w" -tree | grep 'Parent window id:')
    [[ -z "$parent" || "$parent" == *"(the root window)"* ]] && break
    w=$(awk '{print $4}' <<<"$parent")
  done
  echo "$w"
}
# Absolute position and size of a window: "x y w h".
geometry_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                          /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

show_probe_output() {
  echo "--- probe stdout" >&2
  cat "$work/out" >&2
  echo "--- probe stderr" >&2
  cat "$work/err" >&2
}

# ---------------------------------------------------------------------------
echo "# No display: one line on standard error, status 1, at once"
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER \
  timeout 20 "$probe" >"$work/out" 2>"$work/err"
expect "exit status without a display" "$?" 1
expect "lines on standard error" "$(wc -l <"$work/err")" 1
# SDL's own reason closes the line; its words are SDL's.
expect "the line" "$(sed 's/ (SDL: .*)$/ (SDL: ...)/' "$work/err")" \
  "$(basename "$probe"): cannot open the window: no display: X11: DISPLAY is not set; Wayland: XDG_RUNTIME_DIR is not set, so there is no Wayland compositor to find (SDL: ...)"
expect "nothing on standard output" "$(wc -c <"$work/out")" 0

# ---------------------------------------------------------------------------
echo "# A desktop with a window manager, 1280 x 1024"
# The probe's picture pixel for pixel: --scale 1, which the next sections keep.
export KESTRATE_SCALE=1
start_x 1280x1024
start_wm

start_probe
win=$(probe_window)
if [[ -z "$win" ]]; then
  fail "no window of class MyGui appeared"
  show_probe_output
  exit 1
fi
expect "WM_CLASS" "$(xprop -id "$win" WM_CLASS)" 'WM_CLASS(STRING) = "MyGui", "MyGui"'
expect "reported screen" "$(head -n 1 "$work/out")" "screen 1280 1024"

# The outer frame covers the whole screen: the client is the screen less the
# frame the window manager reports, and sits just inside it at the top left.
# It has that size from its first paint on, which is the only one until
# something happens: the window manager framing it repaints nothing.
read -r left right top bottom < <(xprop -id "$win" _NET_FRAME_EXTENTS | tr -dc '0-9 ' | tr -s ' ')
client_w=$((1280 - left - right))
client_h=$((1024 - top - bottom))
wait_until 10 has_line "paint 1 $client_w $client_h" ||
  fail "the first paint not on the ${client_w}x${client_h} client (frame $left $right $top $bottom)"
expect "client position and size" "$(geometry_of "$win")" "$left $top $client_w $client_h"
expect "frame position and size" "$(geometry_of "$(frame_of "$win")")" "0 0 1280 1024"
((top > 0)) || fail "the window manager put no caption on the window"
sleep 1
expect "paints once shown and framed, before any click" "$(paints)" 1

expect "first picture: marker, empty elsewhere" "$(colours "$win" 30 30 320 220)" "$BLUE $WHITE"

n=$(paints)
xdotool mousemove --window "$win" 300 200 click 1
wait_until 10 has_line "click 300 200" || fail "the click did not arrive at 300,200"
wait_until 10 sh -c "[ \$(grep -c '^paint ' '$work/out') -gt $n ]" || fail "no paint after the click"
expect "block at the click, corners in, outside out" \
  "$(colours "$win" 300 200 339 239 299 200 300 199 340 239 339 240)" \
  "$RED $RED $WHITE $WHITE $WHITE $WHITE"

idle=$(wakeups_while_idle "$probe_pid" 1.5)
((idle <= 3)) && pass "idle: $idle wake-ups in 1.5 s" || fail "idle probe woke $idle times in 1.5 s"

# A yes/no box, owned by the window; Return takes its first button, Yes.
xdotool mousemove --window "$win" 400 300 click 3
find_box() { xwininfo -root -tree | awk '/ "Probe question": / {print $1; exit}'; }
box_shown() { [[ -n "$(find_box)" ]]; }
wait_until 10 box_shown
box=$(find_box)
if [[ -n "$box" ]]; then
  expect "box owned by the window" "$(xprop -id "$box" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*')" \
    "$(printf '0x%x' "$win")"
  press_until_gone "$box" Return || fail "Return did not close the box"
  wait_until 10 has_line "answer 6" || fail "Return on the box did not answer Yes (6)"
  expect "one answer" "$(grep -c '^answer ' "$work/out")" 1
else
  fail "no message box appeared"
fi

# Closed the way a user closes it: the window manager's close key. (SDL may
# have just sent a wake-up event to the window as it is destroyed; see below.)
xdotool windowactivate --sync "$win" >/dev/null 2>&1
xdotool key --clearmodifiers alt+F4
if wait_until 10 ended "$probe_pid"; then
  wait "$probe_pid"
  expect "exit status after closing" "$?" 0
else
  fail "the probe did not end when its window was closed"
fi
((failures)) && show_probe_output
stop_x

# ---------------------------------------------------------------------------
echo "# An event sent to a window already destroyed: harmless, the program ends well"
# The error that the close above can leave on SDL's wake-up connection, made
# to happen every time; any other error still ends the program.
start_x 640x480
timeout 20 "$gone_window_probe" send >"$work/out" 2>"$work/err"
expect "event to a gone window: status" "$?" 0
expect "event to a gone window: went on" "$(tail -n 1 "$work/out")" "ended"
expect "event to a gone window: nothing on standard error" "$(wc -c <"$work/err")" 0
timeout 20 "$gone_window_probe" map >"$work/out" 2>"$work/err"
expect "another error on a gone window: status" "$?" 1
expect "another error on a gone window: reported" "$(grep -c 'BadWindow' "$work/err")" 1
stop_x

# ---------------------------------------------------------------------------
echo "# A window manager that never answers for the frame, then one that has died"
# Start-up waits for the answer only a bounded while, and a manager's check
# window that no longer exists is no manager; either way the window shows
# unframed, the size of the screen, painted once.
start_x 1280x1024
"$silent_wm" >"$work/wm.out" 2>&1 &
wm_pid=$!
pids+=("$wm_pid")
wait_until 10 grep -qx ready "$work/wm.out" || fail "the silent window manager did not start"
for manager in silent dead; do
  if [[ $manager == dead ]]; then
    kill "$wm_pid"
    wait "$wm_pid" 2>/dev/null
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" ||
      fail "the root no longer names the dead manager's window"
  fi
  t0=$(now)
  start_probe
  if wait_until 10 has_line "paint 1 1280 1024"; then
    started=$(elapsed "$t0" "$(now)")
    between "$started" 0 2 && pass "$manager manager: first paint after $started s" ||
      fail "$manager manager: first paint only after $started s"
  else
    fail "$manager manager: no first paint on the whole 1280x1024 screen"
  fi
  sleep 1
  expect "$manager manager: paints once shown" "$(paints)" 1
  win=$(probe_window)
  [[ -n "$win" ]] && expect "$manager manager: client position and size" "$(geometry_of "$win")" \
    "0 0 1280 1024"
  kill "$probe_pid"
  wait "$probe_pid" 2>/dev/null
done
((failures)) && show_probe_output
stop_x

# ---------------------------------------------------------------------------
echo "# A large screen without a window manager, 2560 x 1440: everything twice"
# A whole factor forced (--scale 2); the fit's own factor here is 2.4.
export KESTRATE_SCALE=2
start_x 2560x1440
start_probe
win=$(probe_window)
if [[ -z "$win" ]]; then
  fail "no window of class MyGui appeared on the large screen"
  show_probe_output
  exit 1
fi
wait_until 10 has_line "paint 1 1280 720" || fail "first paint not on a 1280x720 client"
expect "reported screen" "$(head -n 1 "$work/out")" "screen 1280 720"

# The server's own first expose of the new window is that first showing.
sleep 1
expect "paints once shown and left alone" "$(paints)" 1
idle=$(wakeups_while_idle "$probe_pid" 1.5)
((idle <= 3)) && pass "idle: $idle wake-ups in 1.5 s" || fail "idle probe woke $idle times in 1.5 s"

expect "marker doubled, crisp edge" "$(colours "$win" 20 20 99 99 19 20 100 99)" \
  "$BLUE $BLUE $WHITE $WHITE"

# Screen pixel 601,401 is surface pixel 300,200 (rounded down).
xdotool mousemove --window "$win" 601 401 click 1
wait_until 10 has_line "click 300 200" || fail "the click at 601,401 did not arrive as 300,200"
wait_until 10 sh -c "[ \$(grep -c '^paint ' '$work/out') -gt 1 ]" || fail "no paint after the click"
expect "block doubled at the click, crisp edges" \
  "$(colours "$win" 600 400 679 479 599 400 600 399 680 479 679 480)" \
  "$RED $RED $WHITE $WHITE $WHITE $WHITE"
((failures)) && show_probe_output
stop_x

echo "# The large screen with a window manager: a client of odd size keeps clean edges"
start_x 2560x1440
start_wm
start_probe
win=$(probe_window)
if [[ -n "$win" ]]; then
  wait_until 10 grep -q '^paint 1 ' "$work/out" || fail "no first paint on the large screen with a frame"
  sleep 0.5
  read -r cw ch < <(xwininfo -id "$win" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')
  # The window manager's frame leaves a client with at least one odd side
  # here; the last screen column and row repeat the surface's edge.
  expect "last column and row of a ${cw}x${ch} client" \
    "$(colours "$win" $((cw - 1)) 5 5 $((ch - 1)) $((cw - 1)) $((ch - 1)))" "$WHITE $WHITE $WHITE"
else
  fail "no window of class MyGui appeared on the large screen with a frame"
fi
((failures)) && show_probe_output
stop_x

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks hold"
