#!/usr/bin/env bash
# The Debian package, built as `make deb` builds it: its name, its control
# fields, its exact file list with owners and modes, what lintian and
# appstreamcli say, and its program, unpacked into a throwaway folder and
# played in an X server of its own.
#   package_check.sh SOURCE_DIR BUILD_DIR XWD_PIXEL
# BUILD_DIR is the package's build tree (kept between runs, so that a rerun
# only rebuilds what changed). Exit status: 0 all checks hold, 1 some failed,
# 77 skipped (no Xvfb).
set -u

src=$1
tree=$2
reader=$3
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
require_x
for tool in dpkg-deb lintian appstreamcli desktop-file-validate readelf; do
  command -v "$tool" >/dev/null 2>&1 ||
    { echo "FAIL: $tool is not installed (tools/install-deps sets it up)" >&2; exit 1; }
done

echo "# Building"
if ! deb=$(JOBS=${JOBS:-4} "$src/tools/make-deb" "$tree" "$work" 2>"$work/build.log"); then
  tail -40 "$work/build.log" >&2
  echo "FAIL: tools/make-deb failed" >&2
  exit 1
fi
version=$(dpkg-parsechangelog -l "$src/packaging/deb/changelog" -S Version)
arch=$(dpkg --print-architecture)
expect "the package's name" "$(basename "$deb")" "kestrate_${version}_${arch}.deb"

echo "# Control fields"
field() { dpkg-deb -f "$deb" "$1"; }
expect "Package" "$(field Package)" kestrate
expect "Version" "$(field Version)" "$version"
expect "Architecture" "$(field Architecture)" "$arch"
expect "Section" "$(field Section)" games
[[ "$(field Installed-Size)" =~ ^[1-9][0-9]*$ ]] && pass "Installed-Size is counted" ||
  fail "Installed-Size: '$(field Installed-Size)'"
# The libraries the program links, found by dpkg-shlibdeps, and the faces it
# draws with, which no linker sees.
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort | tr '\n' ' ')
for p in libc6 libsdl2-2.0-0 libfreetype6 libfontconfig1 libx11-6 libstdc++6 fonts-liberation; do
  [[ " $depends" == *" $p "* ]] && pass "depends on $p" || fail "no dependency on $p: $depends"
done

echo "# Files"
# Every file and link the package installs, with its mode and owner.
listing=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $1, $2, $6}' | sort)
expected=$(sort <<'EOF'
-rwxr-xr-x root/root ./usr/games/kestrate
-rw-r--r-- root/root ./usr/share/applications/kestrate.desktop
-rw-r--r-- root/root ./usr/share/doc/kestrate/changelog.Debian.gz
-rw-r--r-- root/root ./usr/share/doc/kestrate/copyright
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/kestrate.svg
-rw-r--r-- root/root ./usr/share/man/man6/kestrate.6.gz
-rw-r--r-- root/root ./usr/share/metainfo/invalid.kestrate.kestrate.metainfo.xml
EOF
)
expect "the file list" "$listing" "$expected"
bad_dirs=$(dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root")')
expect "folders are root's, 0755" "$bad_dirs" ""

unpacked=$work/unpacked
mkdir -p "$unpacked" "$work/control"
dpkg-deb -x "$deb" "$unpacked"
dpkg-deb -e "$deb" "$work/control"
(cd "$unpacked" && md5sum --quiet -c "$work/control/md5sums") >"$work/md5.log" 2>&1 &&
  pass "md5sums match the files" || fail "md5sums: $(cat "$work/md5.log")"
expect "md5sums list every file" "$(wc -l <"$work/control/md5sums")" "$(grep -c '^-' <<<"$listing")"

binary=$unpacked/usr/games/kestrate
sections=$(readelf -SW "$binary" | grep -oE '\.(symtab|debug_[a-z]+|comment)\b' | sort -u | tr '\n' ' ')
expect "the program carries no symbols, debug data or build notes" "$sections" ""
# gzip -n: no file name, no time stamp in the header (bytes 4 to 7).
for gz in usr/share/man/man6/kestrate.6.gz usr/share/doc/kestrate/changelog.Debian.gz; do
  header=$(od -An -tx1 -N10 "$unpacked/$gz" | tr -d ' \n')
  [[ "$header" == 1f8b0800000000000203 ]] && pass "$gz: gzip -9n" ||
    fail "$gz: header $header, not that of gzip -9n"
done
expect "the changelog's top entry is the package's version" \
  "$(zcat "$unpacked/usr/share/doc/kestrate/changelog.Debian.gz" | sed -n '1s/^kestrate (\([^)]*\)).*/\1/p')" \
  "$version"
copyright=$unpacked/usr/share/doc/kestrate/copyright
expect "copyright is machine-readable" "$(head -n 1 "$copyright")" \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"

echo "# Checkers"
# The one warning left is explained in the README: the package is not
# uploaded to Debian, so there is no bug of Debian's for it to close.
lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs "$deb" \
  >"$work/lintian.log" 2>&1
status=$?
grep -v '^running with root privileges' "$work/lintian.log" >"$work/lintian.report"
expect "lintian: no errors, no warnings" "$status $(cat "$work/lintian.report")" "0 "
metainfo=$unpacked/usr/share/metainfo/invalid.kestrate.kestrate.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 &&
  pass "appstreamcli validate accepts the metainfo" ||
  fail "appstreamcli validate: $(cat "$work/appstream.log")"
expect "the metainfo's release is the package's version" \
  "$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)" "${version%-*}"
expect "desktop-file-validate has nothing to say" \
  "$(desktop-file-validate "$unpacked/usr/share/applications/kestrate.desktop" 2>&1)" ""
expect "the manual formats cleanly" "$(zcat "$unpacked/usr/share/man/man6/kestrate.6.gz" |
  groff -man -Tutf8 -ww -z 2>&1)" ""

echo "# The unpacked program, played"
start_x 1280x1024
"$binary" >"$work/out" 2>"$work/err" &
game=$!
pids+=("$game")
win=$(window_of_class MyGui)
if [[ -z "$win" ]]; then
  fail "the unpacked program showed no window: $(cat "$work/err")"
  exit 1
fi
# The menu is up once its wipe has reached the bottom-right corner.
shows() { [[ "$(colours "$win" "$1" "$2")" == "$3" ]]; }
wait_until 10 shows 689 599 "$BLACK" && wait_until 5 shows 303 125 "$VIOLET" &&
  pass "the menu, with map 2's violet square" || fail "no menu: $(colours "$win" 689 599 303 125)"
xdotool mousemove --window "$win" 325 125 click 1
wait_until 10 shows 70 70 "$RED" && pass "a click on map 2: Red's first piece at (1, 1)" ||
  fail "map 2 did not start: (1, 1) shows $(colours "$win" 70 70)"
xdotool mousemove --window "$win" 530 390 click 1
if wait_until 10 ended "$game"; then
  wait "$game"
  expect "exit status after Quit" "$?" 0
else
  fail "Quit did not end the unpacked program"
fi
expect "nothing on standard error" "$(cat "$work/err")" ""

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks hold"
