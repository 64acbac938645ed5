#!/usr/bin/env bash
# Starts the program on each desktop it can run on, waits for its start line, checks the line that
# says which desktop runs, sends it a quit signal and expects a clean exit; also checks that an
# unknown option is a usage error (status 64) and that --help prints the options.
#   quit-on-signal.sh PROGRAM          without a display: the simulated desktop, offscreen
#   quit-on-signal.sh PROGRAM x11      under a private Xvfb: the X11 desktop, and --demo on it
set -euo pipefail
program=$1
mode=${2:-offscreen}

# What the script started goes when it ends, on every path.
running=
server=
folder=
# The program runs once per user and display: a private runtime folder keeps a copy the user (or
# another test) runs from counting.
runtime=$(mktemp -d)
export XDG_RUNTIME_DIR=$runtime
cleanup() {
  local pid
  for pid in $running $server; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if [[ -n "$folder" ]]; then rm -rf "$folder"; fi
  rm -rf "$runtime"
}
trap cleanup EXIT

# Runs the program with the given environment changes and arguments, expects `expected` as the
# start of one of the lines before its start line, then quits it with each signal in turn.
expect_clean_runs() {
  local expected=$1
  shift
  local signal
  for signal in INT TERM; do
    coproc app { exec env "$@" 2>&1; }
    local pid=$app_PID
    running=$pid
    # Blocking reads: the start line tells that it runs (a toolkit may say something first).
    local started=0 described=0 line
    while read -r -t 20 line <&"${app[0]}"; do
      if [[ "$line" == "$expected"* ]]; then
        described=1
      elif [[ "$line" == "Zelvora: started" ]]; then
        started=1
        break
      fi
    done
    if ((started == 0)); then
      echo "no start line from $program ($*)" >&2
      exit 1
    fi
    if ((described == 0)); then
      echo "no line \"$expected...\" from $program ($*)" >&2
      exit 1
    fi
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

# A private X server on a free display.
folder=$(mktemp -d)
mkfifo "$folder/displayfd"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$folder/displayfd" >/dev/null 2>&1 &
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
