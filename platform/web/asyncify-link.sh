#!/bin/sh
# Links the browser's program with asyncify's remove list cut down to the
# functions the program holds. FreeType's archive names many more (the linker
# drops what the program never calls), and asyncify warns once for each name
# it cannot find; so a first link learns which are missing, and the second,
# with the list of those present, is the program.
#   asyncify-link.sh ALL_LIST USED_LIST LINK_COMMAND...
# LINK_COMMAND reads its list from USED_LIST.
set -u
all=$1
used=$2
shift 2
log=$(mktemp)
trap 'rm -f "$log" "$log.missing"' EXIT
cp "$all" "$used"
if ! "$@" 2>"$log"; then
  cat "$log" >&2
  exit 1
fi
sed -n 's/^warning: Asyncify removelist contained a non-existing function name: \([^ ]*\) .*/\1/p' \
  "$log" >"$log.missing"
if [ ! -s "$log.missing" ]; then
  cat "$log" >&2
  exit 0
fi
grep -vxF -f "$log.missing" "$all" >"$used"
exec "$@"
