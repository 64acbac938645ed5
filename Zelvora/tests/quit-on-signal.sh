#!/usr/bin/env bash
# Starts the program on each desktop it can run on, waits for its start line, checks the line that
# says which desktop runs, sends it a quit signal and expects a clean exit; also checks that an
# unknown option is a usage error (status 64) and that --help prints the options.
#   quit-on-signal.sh PROGRAM          without a display: the simulated desktop, offscreen
#   quit-on-signal.sh PROGRAM x11      under a private Xvfb: the X11 desktop, and --demo on it
set -euo pipefail
program=$1
mode=${2:-offscreen}
source "$(dirname "$0")/e2e-environment.sh"

# What the script started goes when it ends, on every path.
running=
server=
folder=
cleanup() {
  local pid
  for pid in $running $server; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if [[ -n "$folder" ]]; then rm -rf "$folder"; fi
  rm -rf "$private_home"
}
trap cleanup EXIT

# Runs the program with the given environment changes and arguments, expects `expected` as the
# start of one of the lines before its start line, then quits it with each signal in turn.
expect_clean_runs() {
  local expected=$1
  shift
  local signal
  for signal in INT TERM; do
    start_and_expect "$expected" "$@" || exit 1
    local pid=$running
    kill -s "$signal" "$pid"
    local status=0
    wait "$pid" || status=$?
    running=
    if ((status != 0)); then
      echo "SIG$signal: exit status $status ($*)" >&2
      exit 1
    fi
    echo "SIG$signal: clean exit ($*)"
  done
}

if [[ "$mode" == offscreen ]]; then
  no_display=(-u DISPLAY -u QT_QPA_PLATFORM)
  expect_clean_runs "Zelvora: no display reachable, running offscreen on the simulated desktop" \
    "${no_display[@]}" "$program"
  expect_clean_runs "Zelvora: demo mode (--demo): running on the simulated desktop, offscreen" \
    "${no_display[@]}" "$program" --demo
  # A platform the user names that draws nowhere is no display.
  expect_clean_runs "Zelvora: no display reachable, running offscreen on the simulated desktop" \
    -u DISPLAY QT_QPA_PLATFORM=offscreen "$program"

  # Usage errors end at once with EX_USAGE and say what was wrong; --help prints the options.
  status=0
  output=$(env "${no_display[@]}" "$program" --demo --no-such-option 2>&1) || status=$?
  if ((status != 64)) || [[ "$output" != *'unknown option "--no-such-option"'* ]] || [[ "$output" != *--demo* ]]; then
    echo "unknown option: exit status $status, output: $output" >&2
    exit 1
  fi
  status=0
  output=$(env "${no_display[@]}" "$program" --help 2>/dev/null) || status=$?
  if ((status != 0)) || [[ "$output" != *--demo* ]] || [[ "$output" != *--help* ]]; then
    echo "--help: exit status $status, output: $output" >&2
    exit 1
  fi
  echo "usage errors and --help as expected"
  exit 0
fi

# A private X server on a free display. It keeps running between the program's runs: without
# -noreset the server resets when its last client leaves, and the next run may knock meanwhile.
folder=$(mktemp -d)
mkfifo "$folder/displayfd"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$folder/displayfd" >/dev/null 2>&1 &
server=$!
# The server writes its display number once it accepts clients.
number=
read -r -t 20 number <"$folder/displayfd" || true
if [[ -z "$number" ]]; then
  echo "Xvfb did not start" >&2
  exit 1
fi
display=":$number"
expect_clean_runs "Zelvora: running on the X11 desktop of $display" -u QT_QPA_PLATFORM "DISPLAY=$display" "$program"
expect_clean_runs "Zelvora: running on the X11 desktop of $display, its interface offscreen" \
  QT_QPA_PLATFORM=offscreen "DISPLAY=$display" "$program"
expect_clean_runs "Zelvora: demo mode (--demo): running on the simulated desktop" \
  -u QT_QPA_PLATFORM "DISPLAY=$display" "$program" --demo
