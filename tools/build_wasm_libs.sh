#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds GMP (with its C++ interface, gmpxx) and MPFR for WebAssembly, the
# libraries mnk-view links, from Debian's source packages of this release.
# No wasm32 build of them is packaged, so the sources are fetched with
# apt-get source and compiled with the emscripten tools: static archives
# only, generic C code (the target has no assembly of theirs), and
# -fexceptions as the whole program is built with it, so that an exception
# thrown inside gmpxx unwinds into the program's own handlers.
#
# The result is a prefix, CACHE_DIR/prefix, with include/ and lib/
# (libgmp.a, libgmpxx.a, libmpfr.a) and a stamp, .versions, naming the two
# source versions it was built from. A later run whose stamp matches the
# versions apt would fetch reuses the prefix and builds nothing. The build
# logs are kept in CACHE_DIR/logs.
#
#   build_wasm_libs.sh CACHE_DIR    (as root: it may add a deb-src source
#                                    list, run apt-get update and install
#                                    dpkg-dev)
set -euo pipefail

me=build_wasm_libs.sh
usage="usage: $me CACHE_DIR   (as root: may add a deb-src source list and run apt-get)"
[ $# = 1 ] || { echo "$usage" >&2; exit 2; }
[ "$(id -u)" = 0 ] || { echo "$me: needs root for apt-get; $usage" >&2; exit 2; }
for tool in emconfigure emmake emcc em++; do
  command -v "$tool" >/dev/null || { echo "$me: $tool not found (emscripten)" >&2; exit 1; }
done
# Debian's emscripten runs its helpers under node, which finds their modules here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

mkdir -p "$1"
cache_dir=$(cd "$1" && pwd)
prefix="$cache_dir/prefix"
stamp="$prefix/.versions"
logs="$cache_dir/logs"
# As many jobs as the machine has cores, or CI_JOBS where that is set.
jobs=${CI_JOBS:-$(nproc)}

source_list=/etc/apt/sources.list.d/mnk-deb-src.sources
machine_list=/etc/apt/sources.list.d/debian.sources

# The version of source package $1 that apt-get source would fetch, read
# from the name of its .dsc without downloading it; empty if apt has none.
source_version() {
  { apt-get source --print-uris "$1" 2>/dev/null || true; } |
    awk -v p="$1" '$2 ~ ("^" p "_.*\\.dsc$") { v = $2; sub("^" p "_", "", v); sub(/\.dsc$/, "", v); print v; exit }'
}

# A deb-src entry for the release's main archive: the entry of the machine's
# own list whose Suites name the release (not its security archive), with
# the same URIs, Suites and Signed-By, as deb-src.
add_source_list() {
  local entry
  entry=$(awk '
    function flush() {
      if (release) { printf "%s%s", sep, block; sep = "\n" }
      block = ""; release = 0
    }
    /^[[:space:]]*$/ { flush(); next }
    /^#/ { next }
    $1 == "Types:" { $0 = "Types: deb-src" }
    $1 == "Components:" { $0 = "Components: main" }
    $1 == "Suites:" { for (i = 2; i <= NF; i++) if ($i == "bookworm") release = 1 }
    { block = block $0 "\n" }
    END { flush() }
  ' "$machine_list" 2>/dev/null || true)
  [ -n "$entry" ] || { echo "$me: no bookworm entry in $machine_list to copy as deb-src" >&2; exit 1; }
  printf '%s\n' "$entry" >"$source_list"
  echo "$me: added $source_list"
}

# 1. The versions apt would fetch. Where apt knows no source package yet,
#    the deb-src entry is added (unless there already) and the index read.
gmp_version=$(source_version gmp)
mpfr_version=$(source_version mpfr4)
if [ -z "$gmp_version" ] || [ -z "$mpfr_version" ]; then
  [ -e "$source_list" ] || add_source_list
  apt-get update -qq
  gmp_version=$(source_version gmp)
  mpfr_version=$(source_version mpfr4)
  if [ -z "$gmp_version" ] || [ -z "$mpfr_version" ]; then
    echo "$me: apt finds no source package gmp or mpfr4" >&2
    exit 1
  fi
fi
versions=$(printf 'gmp %s\nmpfr4 %s' "$gmp_version" "$mpfr_version")

# 2. A prefix built from these very versions is reused as it is.
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$versions" ] &&
  [ -f "$prefix/lib/libgmp.a" ] && [ -f "$prefix/lib/libgmpxx.a" ] && [ -f "$prefix/lib/libmpfr.a" ]; then
  echo "$me: reusing $prefix (gmp $gmp_version, mpfr4 $mpfr_version), nothing built"
  echo "$prefix"
  exit 0
fi

# 3. The sources, fetched and unpacked in a folder of their own.
if ! dpkg-query -W -f='${Status}' dpkg-dev 2>/dev/null | grep -q 'install ok installed'; then
  apt-get install -y -qq dpkg-dev
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/mnk-wasm-libs.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
# apt's download user writes there (as root it would warn and download unsandboxed).
chown _apt "$work" 2>/dev/null || true
cd "$work"
apt-get source -qq gmp mpfr4 >/dev/null
# The stamp names what was fetched, which must be what apt named above.
if [ ! -f "gmp_$gmp_version.dsc" ] || [ ! -f "mpfr4_$mpfr_version.dsc" ]; then
  echo "$me: apt fetched other versions than gmp $gmp_version, mpfr4 $mpfr_version" >&2
  exit 1
fi
gmp_src=$(find . -maxdepth 1 -type d -name 'gmp-*' | head -1)
mpfr_src=$(find . -maxdepth 1 -type d -name 'mpfr4-*' | head -1)
if [ -z "$gmp_src" ] || [ -z "$mpfr_src" ]; then
  echo "$me: sources not unpacked" >&2
  exit 1
fi
# Debian's GMP source leaves the manual (doc/) out, and its patch takes doc/
# out of configure.ac and Makefile.am, from which Debian's own build makes
# configure and Makefile.in anew. The same two edits on the shipped
# configure and Makefile.in spare that step and the autotools it needs.
if [ ! -e "$gmp_src/doc/Makefile.in" ] && grep -q ' doc/Makefile ' "$gmp_src/configure"; then
  sed -i 's| doc/Makefile | |' "$gmp_src/configure"
  sed -i 's|^\(SUBDIRS = .*\) doc$|\1|' "$gmp_src/Makefile.in"
fi

# 4. Configures, builds and installs the package in source folder $2 (its
#    log files named after $1), with the configure arguments that follow.
build() {
  local name=$1 src=$2
  shift 2
  mkdir "build-$name"
  (cd "build-$name" &&
    emconfigure "../$src/configure" --prefix="$prefix" "$@" >"$logs/$name-configure.log" 2>&1 &&
    emmake make -j"$jobs" >"$logs/$name-make.log" 2>&1 &&
    emmake make install >"$logs/$name-install.log" 2>&1) ||
    { echo "$me: building $name failed; logs in $logs/$name-*.log" >&2; exit 1; }
}

# 5. GMP, then MPFR against it, into a fresh prefix; the stamp is written
#    last, so that a run broken off leaves none. Both configure scripts
#    find the layout of a double by reading the bytes of a compiled test,
#    which wasm32 output defeats; it is IEEE 754 little endian there, and
#    both are told so (else they fall back on generic, slower conversions
#    to and from double).
rm -rf "$prefix" "$logs"
mkdir -p "$logs"
flags="-O2 -fexceptions"
build gmp "$gmp_src" --host=none --disable-assembly --enable-cxx --disable-shared --enable-static \
  CFLAGS="$flags" CXXFLAGS="$flags" gmp_cv_c_double_format="IEEE little endian"
build mpfr "$mpfr_src" --host=none --with-gmp="$prefix" --disable-shared --enable-static \
  CFLAGS="$flags" mpfr_cv_c_double_format="IEEE double, little endian"
printf '%s\n' "$versions" >"$stamp"

echo "$me: built gmp $gmp_version and mpfr4 $mpfr_version"
echo "$prefix"
