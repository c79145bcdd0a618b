#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts a program under an emulator (qemu-user, Wine, Node), telling the
# emulator's own start failures from the program's failures:
#   emulator_run.sh LOG EMULATOR-WORDS... PROGRAM ARGS...
#
# The rule: a run that exits non-zero having written nothing at all to
# standard output never reached the program (a test program writes its
# banner first, mnk its first prompt), unless its status is one with which
# a program of this project ends on its own before writing anything there:
# 2, mnk-view's usage error or a file it cannot read or write, said on
# standard error. Such a start failure is recorded in LOG, with what the
# emulator wrote to standard error, and started once more; a second such
# failure, a program's own status, or any failure after the program wrote
# something, is passed on as it is.
#
# Whether anything was written can be seen when standard output is a pipe
# with a reader (the run writes through a pipe of this script's, copied on
# as it comes) or a regular file (its offset moves). On a terminal, a full
# device, a closed output or a pipe whose reader is gone it cannot be seen,
# nor is anything watched under a file-size limit: the run is passed on as
# it is. Standard input, when it is a regular
# file, is read again from its start on the second run.
#
# Every start adds a line "S" to LOG and every restart a record beginning
# "R ", so that the rate of restarts can be counted (.ci/run does).
set -uo pipefail
log=$1
shift

# With standard input or output closed, nothing of the run can be watched;
# the command gets the descriptors exactly as they are, before this script
# opens any file that could take their numbers. Under a file-size limit this
# script writes nothing of its own either (the limit is the run's).
if [ ! -e /proc/$$/fd/0 ] || [ ! -e /proc/$$/fd/1 ] || [ "$(ulimit -f)" != unlimited ]; then
  exec "$@"
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/emulator-run.XXXXXX") || exit 125
trap 'rm -rf "$scratch"' EXIT

# How standard output can be watched: "pipe", "file", or "blind".
watch=blind
if [ -p /dev/stdout ]; then
  # poll() reports an error on a pipe's writing end once every reader is gone.
  if perl -MIO::Poll=POLLOUT,POLLERR -e \
    '$p = IO::Poll->new; $p->mask(\*STDOUT => POLLOUT); $p->poll(0);
     exit(($p->events(\*STDOUT) & POLLERR) ? 1 : 0)'; then
    watch=pipe
  fi
elif [ -f /dev/stdout ] && [ ! -t 1 ]; then
  watch=file
fi

offset() {  # the file offset of this script's standard output
  local key value
  while read -r key value; do
    [ "$key" = "pos:" ] && { echo "$value"; return; }
  done </proc/$$/fdinfo/1
}

# Runs the command once; sets `status`, and `wrote` to yes, no or unknown.
run_once() {
  case $watch in
    pipe)
      "$@" 2>"$scratch/err" | tee "$scratch/out"
      status=${PIPESTATUS[0]}
      if [ -s "$scratch/out" ]; then wrote=yes; else wrote=no; fi
      ;;
    file)
      local before
      before=$(offset)
      "$@" 2>"$scratch/err"
      status=$?
      if [ "$(offset)" != "$before" ]; then wrote=yes; else wrote=no; fi
      ;;
    *)
      "$@" 2>"$scratch/err"
      status=$?
      wrote=unknown
      ;;
  esac
}

# The statuses a program of this project gives on its own with nothing on
# standard output (see above): never taken for the emulator's.
own_silent_statuses=" 2 "

echo S >>"$log"
run_once "$@"
if [ "$status" != 0 ] && [ "$wrote" = no ] && [[ $own_silent_statuses != *" $status "* ]]; then
  {
    printf 'R %s status %s, nothing written: an emulator start failure, started once more: %s\n' \
      "$(date -u +%FT%TZ)" "$status" "$*"
    sed 's/^/  | /' "$scratch/err"
  } >"$scratch/record"
  cat "$scratch/record" >>"$log"
  echo S >>"$log"
  [ -f /dev/stdin ] && exec 0</proc/self/fd/0
  run_once "$@"
fi
# Standard output is closed first: a reader that takes all of it before
# standard error then sees its end and is not left waiting.
exec 1>&-
cat "$scratch/err" >&2
exit "$status"
