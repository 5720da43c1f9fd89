#!/usr/bin/env bash
# Start-up time and peak memory of the real program, from outside it, in an X
# server of its own (Xvfb, black background) with a window manager, as on a
# desktop.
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

# A black root, so that the first paint's white is the moment to see.
start_x 1280x1024 -br
start_wm
echo "startup: under openbox on $DISPLAY"

"$helper" "$program" "$runs"
status=$?
[[ $status -eq 0 ]] || exit 1
exit 0
