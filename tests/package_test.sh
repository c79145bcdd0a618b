#!/usr/bin/env bash
# Installs the build into a temporary prefix and builds the Debian package,
# unpacks it, and runs the installed and the unpacked binaries on an example.
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
example=$source/examples/typical-lf

check_run() {  # binary: its output on the example must be the expected bytes
  "$1" <"$example.in" >"$work/out"
  cmp "$work/out" "$example.out"
}

# 1. cmake --install
cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in bin/mnk share/man/man1/mnk.1 share/doc/mnk/README.md share/doc/mnk/examples/typical-lf.in; do
  [ -f "$work/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
check_run "$work/prefix/bin/mnk"
view=no
if [ -x "$build/mnk-view" ]; then
  view=yes
  for f in bin/mnk-view share/man/man1/mnk-view.1; do
    [ -f "$work/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
  done
  "$work/prefix/bin/mnk-view" --no-plot "$example.in" | grep -q '^Verdict: ' ||
    { echo "installed mnk-view gives no verdict"; exit 1; }
fi

# 2. cpack -G DEB, then dpkg-deb -x
(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/*.deb)
dpkg-deb -x "$deb" "$work/unpacked"
[ -f "$work/unpacked/usr/share/man/man1/mnk.1" ] || { echo "package lacks the man page"; exit 1; }
check_run "$work/unpacked/usr/bin/mnk"
if [ $view = yes ]; then
  [ -x "$work/unpacked/usr/bin/mnk-view" ] || { echo "package lacks mnk-view"; exit 1; }
  # mnk-view links GMP dynamically: the package must say so.
  dpkg-deb -f "$deb" Depends | grep -q 'libgmp' ||
    { echo "package does not declare mnk-view's dependencies: $(dpkg-deb -f "$deb" Depends)"; exit 1; }
fi
echo "installed and packaged binaries run the example: $(basename "$deb")"
