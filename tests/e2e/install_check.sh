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

for f in "$binary" "$desktop" "$icon" "$manual"; do
  [[ -f "$f" ]] && pass "installed ${f#"$prefix"/}" || fail "not installed: ${f#"$prefix"/}"
done
[[ -x "$binary" ]] || fail "the binary is not executable"
((failures)) && exit 1

# The installed binary is the game: without a display it says so and ends.
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER timeout 20 "$binary" >/dev/null 2>"$prefix/err"
expect "installed binary without a display" "$? $(sed 's/ (SDL: .*)$//' "$prefix/err")" \
  "1 kestrate: cannot open the window: no display: DISPLAY is not set"

# The desktop entry: valid, and naming the installed binary, the installed
# icon and the class of the game's window, so a launcher and a task bar find
# them.
if command -v desktop-file-validate >/dev/null 2>&1; then
  report=$(desktop-file-validate "$desktop" 2>&1)
  expect "desktop-file-validate has nothing to say" "$report" ""
else
  fail "desktop-file-validate is not installed (tools/install-deps sets it up)"
fi
key() { sed -n "s/^$1=//p" "$desktop"; }
expect "Exec names the installed binary" "$(key Exec)" "$(basename "$binary")"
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

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks hold"
