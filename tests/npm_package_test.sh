#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The npm package as a user gets it: packed from the build's package folder,
# installed globally into a temporary prefix (offline: it has no
# dependencies), and its programs started through the links npm makes. They
# must give the bytes and status the native program gives (the examples'
# committed output), name the module "mnk" in a failure report, and
# mnk-view the committed picture.
#   npm_package_test.sh PACKAGE_DIR SOURCE_DIR VERSION HAVE_VIEW
set -euo pipefail
package=$1
source=$2
version=$3
have_view=$4
command -v npm >/dev/null || { echo "npm is not installed: the package is not checked"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

# 1. The tarball: exactly the programs, their modules, the page, the
# manifest, the README and the licence.
npm pack --silent --pack-destination "$work" "$package" >/dev/null
tarball=$work/mnk-$version.tgz
[ -f "$tarball" ] || { echo "npm pack made no $tarball"; exit 1; }
expected="LICENSE README.md mnk mnk.wasm package.json web/contents.json web/index.html web/mnk.js web/mnk.wasm
  web/page.css web/page.js web/warm-up.in"
if [ "$have_view" = 1 ]; then
  expected="$expected mnk-view mnk-view.wasm web/mnk-view.js web/mnk-view.wasm"
fi
listed=$(tar -tzf "$tarball" | sed 's|^package/||' | sort | tr '\n' ' ')
wanted=$(printf '%s\n' $expected | sort | tr '\n' ' ')
[ "$listed" = "$wanted" ] || fail "the tarball holds: $listed; expected: $wanted"

# 2. Installed as a user installs it.
prefix=$work/prefix
npm install --global --prefix "$prefix" --offline --no-audit --no-fund --loglevel=error \
  "$tarball" >/dev/null
[ -L "$prefix/bin/mnk" ] || { echo "no link $prefix/bin/mnk"; exit 1; }

# 3. mnk through its link: every example's bytes and status. A failure
# report's place is the module's own (eight hexadecimal digits), so a
# committed report is compared with its place masked; its module name is
# the link's, mnk.
mask() { sed -E 's/( in module [^ ]+ at )[0-9A-F]{8}\./\1XXXXXXXX./' "$1"; }
for input in "$source"/examples/*.in; do
  example=$(basename "$input" .in)
  status=0
  "$prefix/bin/mnk" < "$input" > "$work/$example.out" || status=$?
  if grep -q '^Exception ' "$source/examples/$example.out"; then
    [ "$status" = 1 ] || fail "$example: status $status, expected 1"
    grep -Eq '^Exception E[A-Za-z]+ in module mnk at [0-9A-F]{8}\.$' "$work/$example.out" ||
      fail "$example: the report does not name the module mnk"
    cmp -s <(mask "$work/$example.out") <(mask "$source/examples/$example.out") ||
      fail "$example: the output differs from the native program's"
  else
    [ "$status" = 0 ] || fail "$example: status $status, expected 0"
    cmp -s "$work/$example.out" "$source/examples/$example.out" ||
      fail "$example: the output differs from the native program's"
  fi
done

# 4. mnk-view through its link: its version and the committed picture.
if [ "$have_view" = 1 ]; then
  [ "$("$prefix/bin/mnk-view" --version)" = "mnk-view $version" ] || fail "mnk-view --version"
  "$prefix/bin/mnk-view" --no-plot --svg "$work/large-abscissas.svg" \
    "$source/examples/large-abscissas.in" >/dev/null
  cmp -s "$work/large-abscissas.svg" "$source/examples/large-abscissas.svg" ||
    fail "mnk-view's picture differs from the committed one"
fi

[ $failed = 0 ] || exit 1
echo "the package installs, and its programs give the native bytes"
