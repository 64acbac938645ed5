#!/usr/bin/env bash
# Starts the program, waits for its start line, sends it a quit signal and expects a clean exit.
set -euo pipefail
program=$1

for signal in INT TERM; do
  coproc app { exec "$program" 2>&1; }
  pid=$app_PID
  # Blocking reads: the start line tells that it runs (a toolkit may say something first).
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
  kill -s "$signal" "$pid"
  status=0
  wait "$pid" || status=$?
  if ((status != 0)); then
    echo "SIG$signal: exit status $status" >&2
    exit 1
  fi
  echo "SIG$signal: clean exit"
done
