#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source file of the project names its licence in an SPDX line near
# its top (after a script's #! line, or a page's doctype). The test's npm
# modules (web/node_modules) are not the project's.
#   licence_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
missing=0
while IFS= read -r file; do
  head -3 "$file" | grep -q 'SPDX-License-Identifier: MIT' || { echo "no SPDX line: $file"; missing=1; }
done < <(find . -path ./.git -prune -o -path './build*' -prune -o -path ./tests/vectors -prune \
  -o -path ./fuzz/corpus -prune -o -path ./examples -prune -o -path ./web/node_modules -prune \
  -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.inc' -o -name '*.py' \
     -o -name '*.sh' -o -name '*.cmake' -o -name '*.1' -o -name CMakeLists.txt -o -name '*.js' \
     -o -name '*.mjs' -o -name '*.html' -o -name '*.css' \) -print | sort)
head -3 .ci/run | grep -q 'SPDX-License-Identifier: MIT' || { echo "no SPDX line: .ci/run"; missing=1; }
[ $missing = 0 ] && echo "every source file carries the SPDX line"
exit $missing
