#!/usr/bin/env bash
# Start-up time and peak memory of the real program, from outside it, in an X
# server of its own (Xvfb, black background) with a window manager, as on a
# desktop, on screens from the common size to 8K.
#   startup.sh KESTRATE FIRST_PAINT [RUNS]
# Exit status: 0 measured (targets met or not: see the lines), 1 could not
# measure, 77 skipped (no Xvfb).
set -u

program=$1
helper=$2
runs=${3:-10}

for f in "$program" "$helper"; do
  [[ -x "$f" ]] || { echo "startup: $f is not built" >&2; exit 1; }
done
. "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/lib.sh"
require_x
# As a user sees it: fitted to the screen.
unset KESTRATE_SCALE

# Each screen with its peak memory target, in MB. The first paint's target
# is the helper's own. The window's frame buffer alone is 4 bytes a pixel:
# 33 MB at 3840 x 2160, 133 MB at 7680 x 4320.
screens=(1280x1024:40 1920x1080:40 2560x1440:48 3840x2160:64 7680x4320:160)
for entry in "${screens[@]}"; do
  size=${entry%%:*}
  target=${entry##*:}
  # A black root, so that the first paint's white is the moment to see.
  start_x "$size" -br
  start_wm
  echo "startup: $size, under openbox on $DISPLAY"
  "$helper" "$program" "$runs" "$target" || { stop_x; exit 1; }
  stop_x
done
exit 0
