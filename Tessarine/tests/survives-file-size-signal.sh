#!/usr/bin/env bash
# A write past a file-size limit must fail with EFBIG rather than end the host: it ignores SIGXFSZ
# from the start. Starts the host with SIGXFSZ and SIGPIPE at their defaults; once it ignores
# SIGPIPE (the last of its start-up steps before it waits for the browser) it gets SIGXFSZ, then its
# input ends, which ends a host that was told nothing with success.
set -euo pipefail
program=$1

coproc host { exec env --default-signal=XFSZ,PIPE "$program" 2>&1; }
pid=$host_PID

sigpipe_ignored() {
  local mask
  mask=$(awk '/^SigIgn:/ { print $2 }' "/proc/$pid/status" 2>/dev/null) || return 1
  [[ -n "$mask" ]] && (((0x$mask >> 12) & 1))
}
until sigpipe_ignored; do
  if ((SECONDS > 20)) || ! kill -0 "$pid" 2>/dev/null; then
    echo "$program did not start" >&2
    exit 1
  fi
done

kill -s XFSZ "$pid"
input=${host[1]}
exec {input}>&-
status=0
wait "$pid" || status=$?
if ((status != 0)); then
  echo "exit status $status after SIGXFSZ" >&2
  exit 1
fi
echo "survived SIGXFSZ"
