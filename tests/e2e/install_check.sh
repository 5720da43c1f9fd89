#!/usr/bin/env bash
# `cmake --install` into a fresh prefix puts each file where the freedesktop
# conventions and man look for it, and each file is one a desktop accepts.
#   install_check.sh BUILD_DIR
# Exit status: 0 all checks hold, 1 some failed.
set -u

build=$1

. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
prefix="$work/prefix"

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  echo "FAIL: cmake --install failed" >&2
  exit 1
fi

binary=$prefix/bin/kestrate
desktop=$prefix/share/applications/kestrate.desktop
icon=$prefix/share/icons/hicolor/scalable/apps/kestrate.svg
manual=$prefix/share/man/man6/kestrate.6
metainfo=$prefix/share/metainfo/invalid.kestrate.kestrate.metainfo.xml

for f in "$binary" "$desktop" "$icon" "$manual" "$metainfo"; do
  [[ -f "$f" ]] && pass "installed ${f#"$prefix"/}" || fail "not installed: ${f#"$prefix"/}"
done
[[ -x "$binary" ]] || fail "the binary is not executable"
((failures)) && exit 1

# The installed binary is the game: without a display it says so and ends.
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER timeout 20 "$binary" >/dev/null 2>"$prefix/err"
expect "installed binary without a display" "$? $(sed 's/ (SDL: .*)$//' "$prefix/err")" \
  "1 kestrate: cannot open the window: no display: X11: DISPLAY is not set; Wayland: XDG_RUNTIME_DIR is not set, so there is no Wayland compositor to find"

# The desktop entry: valid, and naming the installed binary, the installed
# icon and the class of the game's window, so a launcher and a task bar find
# them.
if command -v desktop-file-validate >/dev/null 2>&1; then
  report=$(desktop-file-validate "$desktop" 2>&1)
  expect "desktop-file-validate has nothing to say" "$report" ""
else
  fail "desktop-file-validate is not installed (tools/install-deps sets it up)"
fi
# A key of the entry's main group ([Desktop Entry]), or of the group named second.
key() { sed -n "/^\[${2:-Desktop Entry}\]/,/^\[/ s/^$1=//p" "$desktop"; }
# It takes a kestrate: link (a page's "Open in the desktop game") as its one argument.
expect "Exec names the installed binary" "$(key Exec)" "$(basename "$binary") %u"
expect "the link type it opens" "$(key MimeType)" "x-scheme-handler/kestrate;"
expect "the action to play against the computer" \
  "$(key Actions) / $(key Name 'Desktop Action computer') / $(key Exec 'Desktop Action computer')" \
  "computer;computer-red;computer-strongest;online; / Play against the computer / $(basename "$binary") --computer blue --level 3"
expect "the action to play against the computer as Red" \
  "$(key Exec 'Desktop Action computer-red')" "$(basename "$binary") --computer red --level 3"
expect "the action to play against the strongest computer" \
  "$(key Exec 'Desktop Action computer-strongest')" "$(basename "$binary") --computer blue --level 5"
expect "the action to play a friend online" \
  "$(key Name 'Desktop Action online') / $(key Exec 'Desktop Action online')" \
  "Play a friend online / $(basename "$binary") --host"
expect "Icon names the installed icon" "$(key Icon)" "$(basename "$icon" .svg)"
expect "StartupWMClass is the window's class" "$(key StartupWMClass)" MyGui
expect "a game" "$(key Categories | tr ';' '\n' | grep -cx Game)" 1

# The icon: a square picture, drawn in the game's own colours only.
grep -q '<svg [^>]*width="64" height="64"' "$icon" || fail "the icon is not a 64 x 64 picture"
others=$(grep -o '#[0-9a-fA-F]\{6\}' "$icon" | tr 'A-F' 'a-f' | sort -u |
  grep -vx -e '#ffffff' -e '#000000' -e '#808080' -e '#ff0000' -e '#0000ff' -e '#ffff00' \
           -e '#00ff00' -e '#8000ff' | tr '\n' ' ')
expect "icon colours that are not the game's" "$others" ""

# The manual page: formats without a warning, and man's index reads its name.
warnings=$(groff -man -Tutf8 -ww -z "$manual" 2>&1)
expect "the manual page formats cleanly" "$warnings" ""
if command -v lexgrog >/dev/null 2>&1; then
  lexgrog "$manual" | grep -q ': "kestrate - [^"]' && pass "man's index reads the name line" ||
    fail "man's index cannot read the name line: $(lexgrog "$manual" 2>&1)"
fi
MANPATH=$prefix/share/man man -w kestrate >/dev/null 2>&1 && pass "man finds it in the prefix" ||
  fail "man -w kestrate finds nothing under $prefix/share/man"

# make uninstall removes exactly what was installed, by the install rules'
# own list for the prefix: no manifest needed (someone else's install has
# none here), other files in the same folders stay, and a second run finds
# nothing to do.
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
rm -f "$build/install_manifest.txt"
installed=$(cd "$prefix" && find . -type f ! -name err | sort)
mkdir -p "$prefix/share/man/man1"
echo other >"$prefix/bin/other-game"
echo other >"$prefix/share/applications/other.desktop"
echo other >"$prefix/share/man/man1/other.1"
uninstall() { make -C "$src" --no-print-directory uninstall BUILD="$(realpath "$build")" PREFIX="$1" 2>&1; }
report=$(uninstall "$prefix")
expect "make uninstall: status" "$?" 0
expect "make uninstall: what it reports removed" \
  "$(sed -n "s|^removed $prefix/|./|p" <<<"$report" | sort)" "$installed"
expect "make uninstall: what is left" "$(cd "$prefix" && find . -type f ! -name err | sort | tr '\n' ' ')" \
  "./bin/other-game ./share/applications/other.desktop ./share/man/man1/other.1 "
report=$(uninstall "$prefix")
expect "make uninstall again: status and report" "$? $report" \
  "0 nothing of the game's was installed under $prefix"
report=$(uninstall relative/prefix)
[[ $? -ne 0 && "$report" == *"PREFIX an absolute path"* ]] && pass "make uninstall refuses a relative prefix" ||
  fail "make uninstall with a relative prefix: $report"

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks hold"
