#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a temporary prefix, builds the Debian packages,
# checks them with lintian, installs both into a temporary root, runs the
# programs there, and resolves the place of a failure of the installed
# (stripped) mnk through the installed debug package.
#   package_test.sh BUILD_DIR SOURCE_DIR ADDR2LINE READELF
set -euo pipefail
build=$1
source=$2
addr2line=$3
readelf=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
example=$source/examples/typical-lf
view=no
[ -x "$build/mnk-view" ] && view=yes

check_run() {  # binary: its output on the example must be the expected bytes
  "$1" <"$example.in" >"$work/out"
  cmp "$work/out" "$example.out"
}

# 1. cmake --install: the programs as built, the man pages uncompressed.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in bin/mnk share/man/man1/mnk.1 share/doc/mnk/README.md share/doc/mnk/examples/typical-lf.in; do
  [ -f "$work/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
check_run "$work/prefix/bin/mnk"
if [ $view = yes ]; then
  [ -f "$work/prefix/share/man/man1/mnk-view.1" ] || { echo "not installed: mnk-view.1"; exit 1; }
  "$work/prefix/bin/mnk-view" --no-plot "$example.in" | grep -q '^Verdict: ' ||
    { echo "installed mnk-view gives no verdict"; exit 1; }
fi

# 2. cpack -G DEB: the package and its debug package.
(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/mnk_*.deb)
dbg=$(ls "$work"/package/mnk-dbg_*.deb)

# 3. Installed into one root: gzipped man pages, stripped programs.
dpkg-deb -x "$deb" "$work/root"
dpkg-deb -x "$dbg" "$work/root"
for f in usr/share/man/man1/mnk.1.gz usr/share/doc/mnk/copyright usr/share/doc/mnk/changelog.gz; do
  [ -f "$work/root/$f" ] || { echo "package lacks $f"; exit 1; }
done
check_run "$work/root/usr/bin/mnk"
if [ $view = yes ]; then
  [ -f "$work/root/usr/share/man/man1/mnk-view.1.gz" ] || { echo "package lacks mnk-view.1.gz"; exit 1; }
  "$work/root/usr/bin/mnk-view" --no-plot "$example.in" | grep -q '^Verdict: ' ||
    { echo "packaged mnk-view gives no verdict"; exit 1; }
  # Where mnk-view links GMP or MPFR dynamically, the package must say so.
  for lib in libgmp libmpfr; do
    if "$readelf" -d "$work/root/usr/bin/mnk-view" | grep -q "NEEDED.*$lib"; then
      dpkg-deb -f "$deb" Depends | grep -q "$lib" ||
        { echo "package does not declare mnk-view's dependencies: $(dpkg-deb -f "$deb" Depends)"; exit 1; }
    fi
  done
fi

# 4. A failure of the installed mnk, its place resolved through the debug
# file found by the program's build id: the same source line as the
# unstripped build gives, while the stripped program alone names none.
status=0
"$work/root/usr/bin/mnk" <"$source/examples/repeated-abscissa.in" >"$work/failure" || status=$?
[ $status = 1 ] || { echo "the failing example ended with status $status"; exit 1; }
place=$(sed -n 's/.* at \([0-9A-F]\{8\}\)\..*/\1/p' "$work/failure")
id=$("$readelf" -n "$work/root/usr/bin/mnk" | sed -n 's/.*Build ID: \([0-9a-f]*\).*/\1/p')
debug="$work/root/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug"
[ -f "$debug" ] || { echo "no debug file for build id $id"; exit 1; }
# The place is an offset from the load address: addr2line takes it with the
# address the first byte of the file is linked at added (0 for a
# position-independent image).
read -r offset linked < <("$readelf" -lW "$build/mnk" 2>/dev/null | awk '$1 == "LOAD" { print $2, $3; exit }')
address=$(printf '0x%x' $((linked - offset + 0x$place)))
resolved=$("$addr2line" -e "$debug" "$address")
expected=$("$addr2line" -e "$build/mnk" "$address")
stripped=$("$addr2line" -e "$work/root/usr/bin/mnk" "$address")
case "$resolved" in "??"*) echo "the debug file does not resolve $address"; exit 1 ;; esac
[ "$resolved" = "$expected" ] || { echo "$address: $resolved, not $expected"; exit 1; }
case "$stripped" in "??"*) ;; *) echo "the packaged mnk is not stripped: $stripped"; exit 1 ;; esac

# 5. lintian: no error and no warning on either package.
if ! command -v lintian >/dev/null; then
  echo "lintian is not installed: the package check is skipped"
  exit 77
fi
lintian --tag-display-limit 0 -I "$deb" "$dbg" 2>/dev/null | tee "$work/lintian"
if grep -E '^[EW]: ' "$work/lintian"; then
  echo "lintian reports errors or warnings"
  exit 1
fi
echo "packages are lintian-clean (information tags: $(grep -c '^I: ' "$work/lintian" || true)), run, and resolve a failure place at $resolved"
