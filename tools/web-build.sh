#!/usr/bin/env bash
# Builds the browser version of Kestrate X into web/ (index.html, kestrate.js,
# kestrate.wasm).
#
# Text must come out with the same pixels as on the desktop, so FreeType is
# built for WebAssembly from Debian's own source package of the very version
# the desktop links (downloaded once by apt, from Debian's packages only, and
# kept under the build folder), and the Liberation faces are embedded.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${KX_WEB_BUILD:-$root/build-web}
jobs=${JOBS:-$(nproc)}
# Debian's emscripten finds the JavaScript modules it needs (acorn) here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

for tool in emcc emcmake dpkg-source apt-get; do
  command -v "$tool" >/dev/null || { echo "web-build: $tool is missing; run tools/install-deps web" >&2; exit 1; }
done

# --- FreeType's source: the version of the desktop's libfreetype6 ---------
version=$(dpkg-query -W -f='${source:Version}' libfreetype6 2>/dev/null || true)
[[ -n "$version" ]] || { echo "web-build: libfreetype6 is not installed" >&2; exit 1; }
upstream=${version%%-*}
upstream=${upstream%%+*}
src_dir=$build/src
ft_src=$src_dir/freetype-$version
mkdir -p "$src_dir"
dsc=$src_dir/freetype_${version#*:}.dsc
if [[ ! -f "$dsc" ]]; then
  # The system's apt knows no source packages: a private list of them for
  # the same mirrors and suites, leaving the system's configuration alone.
  apt_dir=$build/apt
  mkdir -p "$apt_dir/lists/partial"
  : >"$apt_dir/sources.sources"
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$f" ]] && sed 's/^Types:.*/Types: deb-src/' "$f" >>"$apt_dir/sources.sources" && echo >>"$apt_dir/sources.sources"
  done
  if [[ -f /etc/apt/sources.list ]]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$apt_dir/sources.list" || true
  else
    : >"$apt_dir/sources.list"
  fi
  apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir"
            -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
            -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
  apt-get "${apt_opts[@]}" -qq update
  (cd "$src_dir" && apt-get "${apt_opts[@]}" -qq source --download-only "freetype=$version")
fi
if [[ ! -d "$ft_src" ]]; then
  rm -rf "$ft_src.tmp"
  dpkg-source --no-check -x "$dsc" "$ft_src.tmp" >/dev/null
  mv "$ft_src.tmp" "$ft_src"
fi
got=$(sed -n 's/^#define FREETYPE_\(MAJOR\|MINOR\|PATCH\) *\([0-9]*\).*/\2/p' "$ft_src/include/freetype/freetype.h" | paste -sd.)
if [[ "$got" != "$upstream" ]]; then
  echo "web-build: FreeType source is $got, the desktop's is $upstream" >&2
  exit 1
fi

# --- FreeType for WebAssembly, as Debian configures it (no HarfBuzz) ------
ft_prefix=$build/freetype-install
if [[ ! -f "$ft_prefix/lib/libfreetype.a" ]]; then
  emcmake cmake -S "$ft_src" -B "$build/freetype-build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$ft_prefix" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON >/dev/null
  cmake --build "$build/freetype-build" -j"$jobs" >/dev/null
  cmake --install "$build/freetype-build" >/dev/null
fi

# --- The game ---------------------------------------------------------------
emcmake cmake -S "$root" -B "$build/game" -DCMAKE_BUILD_TYPE=Release \
  -DKX_WEB_FREETYPE="$ft_prefix" -DKESTRATE_TESTS=OFF -DKESTRATE_BENCH=OFF >/dev/null
cmake --build "$build/game" --target kestrate_web -j"$jobs"

mkdir -p "$root/web"
cp "$build/game/kestrate.js" "$build/game/kestrate.wasm" "$root/web/"
cp "$root/web/page.html" "$root/web/index.html"
echo "web-build: built web/index.html, web/kestrate.js, web/kestrate.wasm"
