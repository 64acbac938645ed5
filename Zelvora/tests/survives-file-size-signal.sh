#!/usr/bin/env bash
# A write past a file-size limit must fail with EFBIG (which the stores handle) rather than end the
# program: it ignores SIGXFSZ from the start. Starts the program with the signal at its default,
# sends it SIGXFSZ once it runs, then quits it and expects a clean exit.
set -euo pipefail
program=$1
source "$(dirname "$0")/e2e-environment.sh"
trap 'rm -rf "$private_home"' EXIT

# Any line may come before the start line (a toolkit may say something first).
start_and_expect "" --default-signal=XFSZ "$program" || exit 1
pid=$running
kill -s XFSZ "$pid"
kill -s INT "$pid"
status=0
wait "$pid" || status=$?
if ((status != 0)); then
  echo "exit status $status after SIGXFSZ" >&2
  exit 1
fi
echo "survived SIGXFSZ"
