#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The emulator wrapper's rule, with stand-in emulators: a start failure
# (non-zero, nothing written, not a program's own silent status) is started
# once more and recorded; a second one, a program's own silent status, or a
# failure after output, stands; what cannot be watched passes
# through as it is.
#   emulator_run_test.sh WRAPPER
set -euo pipefail
wrapper=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A stand-in that fails to start (status 1, nothing on standard output, a
# line on standard error) the first N times it is run, then runs its command.
cat >"$work/flaky" <<'EOF'
#!/usr/bin/env bash
count_file=$1 failures=$2
shift 2
n=$(cat "$count_file" 2>/dev/null || echo 0)
echo $((n + 1)) >"$count_file"
if [ "$n" -lt "$failures" ]; then
  [ -z "${FLAKY_READS:-}" ] || cat >/dev/null  # a failure that took the input
  echo "err: the process could not be created" >&2
  exit 1
fi
exec "$@"
EOF
chmod +x "$work/flaky"

# check NAME EXPECTED ACTUAL
check() {
  if [ "$2" != "$3" ]; then
    echo "FAIL $1: expected [$2], got [$3]"
    failures=$((failures + 1))
  fi
}

printf 'abc\n' >"$work/input"

# 1. One start failure: started once more, the second run's output and
# status stand, stdin read again from its start, the failure recorded with
# the emulator's standard error, which the caller does not see.
rm -f "$work/count" "$work/log"
out=$(bash "$wrapper" "$work/log" "$work/flaky" "$work/count" 1 sh -c 'cat; exit 3' \
  <"$work/input" 2>"$work/err"; echo "status $?")
check "restarted run's output" $'abc\nstatus 3' "$out"
check "restarted run's standard error" "" "$(cat "$work/err")"
check "restarts recorded" 1 "$(grep -c '^R ' "$work/log")"
check "starts recorded" 2 "$(grep -c '^S$' "$work/log")"
check "the emulator's words kept" 1 "$(grep -c '^  | err: the process could not be created$' "$work/log")"

# Even a failure that read its input first: the second run reads it all.
rm -f "$work/count" "$work/log"
out=$(FLAKY_READS=1 bash "$wrapper" "$work/log" "$work/flaky" "$work/count" 1 sh -c 'cat; exit 0' \
  <"$work/input" 2>"$work/err"; echo "status $?")
check "input read again from its start" $'abc\nstatus 0' "$out"

# 2. Two start failures: the second stands as it is.
rm -f "$work/count" "$work/log"
out=$(bash "$wrapper" "$work/log" "$work/flaky" "$work/count" 2 sh -c 'cat; exit 0' \
  <"$work/input" 2>"$work/err"; echo "status $?")
check "second start failure's status" "status 1" "$out"
check "second start failure's standard error" "err: the process could not be created" \
  "$(cat "$work/err")"
check "only one restart" 1 "$(grep -c '^R ' "$work/log")"

# 3. A failure after output is the program's own: no restart.
rm -f "$work/count" "$work/log"
out=$(bash "$wrapper" "$work/log" "$work/flaky" "$work/count" 0 sh -c 'echo partial; echo why >&2; exit 4' \
  <"$work/input" 2>"$work/err"; echo "status $?")
check "failure after output" $'partial\nstatus 4' "$out"
check "its standard error" "why" "$(cat "$work/err")"
check "no restart after output" 0 "$(grep -c '^R ' "$work/log" || true)"

# 3b. A program's own silent status (a usage error: status 2, nothing on
# standard output, its message on standard error) is not a start failure.
rm -f "$work/count" "$work/log"
out=$(bash "$wrapper" "$work/log" "$work/flaky" "$work/count" 0 sh -c 'echo "usage: x" >&2; exit 2' \
  <"$work/input" 2>"$work/err"; echo "status $?")
check "a program's own silent status" "status 2" "$out"
check "its message" "usage: x" "$(cat "$work/err")"
check "no restart for a program's own silent status" 0 "$(grep -c '^R ' "$work/log" || true)"
check "its start recorded" 1 "$(grep -c '^S$' "$work/log")"

# 4. Standard output a regular file: what was written is seen by its offset.
rm -f "$work/count" "$work/log"
status=0
bash "$wrapper" "$work/log" "$work/flaky" "$work/count" 0 sh -c 'echo to-file; exit 5' \
  <"$work/input" >"$work/file" 2>"$work/err" || status=$?
check "regular file: status" 5 "$status"
check "regular file: content" "to-file" "$(cat "$work/file")"
check "regular file: no restart after output" 0 "$(grep -c '^R ' "$work/log" || true)"
rm -f "$work/count" "$work/log"
status=0
bash "$wrapper" "$work/log" "$work/flaky" "$work/count" 1 sh -c 'cat; exit 0' \
  <"$work/input" >"$work/file" 2>"$work/err" || status=$?
check "regular file: restarted status" 0 "$status"
check "regular file: restarted content" "abc" "$(cat "$work/file")"
check "regular file: restart" 1 "$(grep -c '^R ' "$work/log")"

# 5. Closed standard output, or a pipe whose reader is gone: not watched,
# passed on as it is, without a restart.
rm -f "$work/count" "$work/log"
status=0
bash "$wrapper" "$work/log" "$work/flaky" "$work/count" 1 sh -c 'exit 0' \
  <"$work/input" >&- 2>"$work/err" || status=$?
check "closed output: status as it is" 1 "$status"
check "closed output: nothing recorded" 0 "$(cat "$work/log" 2>/dev/null | wc -l)"
rm -f "$work/count" "$work/log"
# Under a file-size limit the wrapper writes no file of its own.
rm -f "$work/count" "$work/log"
status=0
(ulimit -f 1; exec bash "$wrapper" "$work/log" "$work/flaky" "$work/count" 1 sh -c 'exit 0' \
  <"$work/input" >"$work/file" 2>"$work/err") || status=$?
check "file-size limit: status as it is" 1 "$status"
check "file-size limit: nothing recorded" 0 "$(cat "$work/log" 2>/dev/null | wc -l)"
# A pipe whose reading end is closed before the wrapper starts.
rm -f "$work/count" "$work/log"
status=0
perl -e 'pipe(my $r, my $w) or die; close $r; open(STDOUT, ">&", $w) or die; exec @ARGV' \
  bash "$wrapper" "$work/log" "$work/flaky" "$work/count" 1 sh -c 'exit 0' \
  <"$work/input" 2>"$work/err" || status=$?
echo "$status" >"$work/status"
check "reader gone: status as it is" 1 "$(cat "$work/status")"
check "reader gone: no restart" 0 "$(grep -c '^R ' "$work/log" || true)"

if [ $failures -gt 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "the emulator wrapper's rule holds"
