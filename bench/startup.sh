#!/usr/bin/env bash
# Start-up time and peak memory of the real program, from outside it, in an X
# server of its own (Xvfb, black background) with a window manager when one
# is installed, as on a desktop.
#   startup.sh KESTRATE FIRST_PAINT [RUNS]
# Exit status: 0 measured (targets met or not: see the lines), 1 could not
# measure, 77 skipped (no Xvfb).
set -u

program=$1
helper=$2
runs=${3:-10}

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "startup: skipped, Xvfb is not installed"
  exit 77
fi
for f in "$program" "$helper"; do
  [[ -x "$f" ]] || { echo "startup: $f is not built" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# The display number is picked by the server, so parallel runs never collide.
Xvfb -displayfd 3 -br -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  grep -q '[0-9]' "$work/display" 2>/dev/null && break
  sleep 0.1
done
if ! grep -q '[0-9]' "$work/display"; then
  echo "startup: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(tr -dc 0-9 <"$work/display")"

if command -v openbox >/dev/null 2>&1; then
  openbox >"$work/wm.log" 2>&1 &
  pids+=($!)
  sleep 0.5  # let it take the screen before the first window appears
  echo "startup: under openbox on $DISPLAY"
else
  echo "startup: no window manager on $DISPLAY"
fi

"$helper" "$program" "$runs"
status=$?
[[ $status -eq 0 ]] || exit 1
exit 0
