#!/usr/bin/env bash
# A write past a file-size limit must fail with EFBIG (which the stores handle) rather than end the
# program: it ignores SIGXFSZ from the start. Starts the program with the signal at its default,
# sends it SIGXFSZ once it runs, then quits it and expects a clean exit.
set -euo pipefail
program=$1
# The program runs once per user and display: a private runtime folder keeps a copy the user (or
# another test) runs from counting.
runtime=$(mktemp -d)
export XDG_RUNTIME_DIR=$runtime
trap 'rm -rf "$runtime"' EXIT

coproc app { exec env --default-signal=XFSZ "$program" 2>&1; }
pid=$app_PID
# The start line tells that it runs (a toolkit may say something first).
started=0
while read -r -t 20 line <&"${app[0]}"; do
  if [[ "$line" == "Zelvora: started" ]]; then
    started=1
    break
  fi
done
if ((started == 0)); then
  echo "no start line from $program" >&2
  exit 1
fi
kill -s XFSZ "$pid"
kill -s INT "$pid"
status=0
wait "$pid" || status=$?
if ((status != 0)); then
  echo "exit status $status after SIGXFSZ" >&2
  exit 1
fi
echo "survived SIGXFSZ"
