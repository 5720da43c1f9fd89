#!/usr/bin/env bash
# `make play` needs only the play packages of tools/install-deps: they hold
# every pkg-config module the build asks for and the faces the game falls
# back on; and make play itself, in a new tree, configures without the tests
# and benchmarks (their packages hidden from CMake), builds the game alone and
# plays it.
#   play_setup_check.sh SOURCE_DIR BUILD_DIR XWD_PIXEL
# BUILD_DIR is make play's tree (kept between runs; its configuration is made
# anew each time). Exit status: 0 all checks hold, 1 some failed, 77 skipped
# (no Xvfb).
set -u

src=$1
tree=$2
reader=$3
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
require_x

list() { "$src/tools/install-deps" --list "$1" | sort -u; }
play=$(list play)
in_play() { grep -qx -- "$1" <<<"$play"; }

echo "# The package lists"
for wider in deb test; do
  extra=$(comm -23 <(echo "$play") <(list "$wider") | tr '\n' ' ')
  expect "every play package is also one of $wider's" "$extra" ""
done

# The owner of each pkg-config module the build requires, and of each face
# that fontconfig gives for a name the game asks for, is a play package.
modules=$(sed -n 's/^ *pkg_check_modules([A-Z0-9_]* REQUIRED IMPORTED_TARGET \([^ )]*\)).*/\1/p' \
  "$src/CMakeLists.txt")
[[ -n "$modules" ]] || fail "no pkg_check_modules found in CMakeLists.txt"
names=$(grep -oh 'SetTextFont(String("[^"]*")' "$src"/game/*.cpp | cut -d'"' -f2 | sort -u)
[[ -n "$names" ]] || fail "no face names found in game/"
faces=$(while IFS= read -r n; do
  for weight in regular bold; do fc-match -f '%{file}\n' "$n:$weight"; done
done <<<"$names" | sort -u)
for m in $modules; do
  pc="$(pkg-config --variable=pcfiledir "$m" 2>/dev/null)/$m.pc"
  owner=$(dpkg-query -S "$pc" 2>/dev/null | cut -d: -f1)
  if [[ -z "$owner" ]]; then
    fail "pkg-config module $m: $pc belongs to no installed package"
  else
    in_play "$owner" && pass "pkg-config module $m comes with $owner" ||
      fail "pkg-config module $m comes with $owner, which is not a play package"
  fi
done
while IFS= read -r f; do
  owner=$(dpkg-query -S "$f" 2>/dev/null | cut -d: -f1)
  in_play "${owner:-none}" && pass "$(basename "$f") comes with $owner" ||
    fail "$f comes with ${owner:-no package}, which is not a play package"
done <<<"$faces"
for p in cmake g++ make pkg-config; do
  in_play "$p" && pass "$p is a play package" || fail "$p is not a play package"
done

echo "# make play in a new tree"
# The programs of the tree other than the game, if any, and what a test
# configuration would have left, go first: what is there after the run is
# what the run made.
programs() { find "$tree" -path "$tree/CMakeFiles" -prune -o -type f -perm -u+x -print0 2>/dev/null; }
programs | grep -zvx "$tree/kestrate" | xargs -0r rm -f
rm -f "$tree/CMakeCache.txt" "$tree/CTestTestfile.cmake"
generator=
command -v ninja >/dev/null 2>&1 && generator="-G Ninja"
start_x 1280x1024
make -C "$src" --no-print-directory play BUILD="$tree" JOBS="${JOBS:-4}" \
  CMAKE_GEN="$generator -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON" \
  >"$work/play.log" 2>&1 &
play_pid=$!
pids+=("$play_pid")
# Building comes first: on a busy machine that may take minutes.
game_up() { [[ -n "$(xdotool search --classname MyGui 2>/dev/null)" ]] || ended "$play_pid"; }
wait_until 500 game_up
win=$(xdotool search --classname MyGui 2>/dev/null | head -n 1)
if [[ -z "$win" ]]; then
  tail -40 "$work/play.log" >&2
  fail "make play showed no game window"
  exit 1
fi
pass "make play started the game"
shows() { [[ "$(colours "$win" "$1" "$2")" == "$3" ]]; }
wait_until 10 shows 689 599 "$BLACK" || fail "the game shows no menu"
xdotool mousemove --window "$win" 530 390 click 1
if wait_until 20 ended "$play_pid"; then
  wait "$play_pid"
  expect "make play's status after Quit" "$?" 0
else
  fail "make play did not end after Quit"
fi

expect "tests in make play's tree" "$(ctest --test-dir "$tree" -N 2>/dev/null | sed -n 's/^Total Tests: //p')" 0
built=$(programs | tr '\0' '\n' | sed "s|^$tree/||" | sort | tr '\n' ' ')
expect "programs make play built" "$built" "kestrate "

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks hold"
