#!/usr/bin/env bash
# The program runs once per user and display. Two launch frames reach two hosts at once while
# nobody listens: at most one copy of the program is left running (the hosts start it only when no
# copy runs, and a second copy leaves on its own). A copy started by hand beside the running one
# says so in one line and ends with status 0.
#   runs-once.sh PROGRAM TESSARINE
set -euo pipefail
program=$(realpath "$1")
tessarine=$(realpath "$2")

folder=$(mktemp -d)
copies=
cleanup() {
  local pid
  for pid in $copies; do
    kill "$pid" 2>/dev/null || true
    timeout 10 tail --pid="$pid" -f /dev/null || true
  done
  rm -rf "$folder"
}
trap cleanup EXIT

# Private folders: the runtime folder holds the instance lock, the data folder the bridge socket.
mkdir -m 700 "$folder/runtime" "$folder/data" "$folder/bin"
export XDG_RUNTIME_DIR=$folder/runtime XDG_DATA_HOME=$folder/data
unset DISPLAY QT_QPA_PLATFORM
# The host starts the program that stands beside it.
ln -s "$tessarine" "$folder/bin/tessarine"
ln -s "$program" "$folder/bin/zelvora"

# The copies of the program that run with this test's runtime folder.
running_copies() {
  local entry pid
  for entry in /proc/[0-9]*; do
    pid=${entry#/proc/}
    [[ "$(readlink "$entry/exe" 2>/dev/null)" == "$program" ]] || continue
    tr '\0' '\n' <"$entry/environ" 2>/dev/null | grep -qxF "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" || continue
    echo "$pid"
  done
}

payload='{"type":"hello","launchApp":true}'
length=${#payload}
printf "$(printf '\\x%02x\\x%02x\\x00\\x00' $((length & 255)) $((length >> 8)))%s" "$payload" >"$folder/hello"

# The program does not listen yet, so each host gives up after its connection attempts (status 1).
"$folder/bin/tessarine" <"$folder/hello" >/dev/null 2>&1 &
first=$!
"$folder/bin/tessarine" <"$folder/hello" >/dev/null 2>&1 &
second=$!
wait "$first" || true
wait "$second" || true

copies=$(running_copies)
count=$(echo "$copies" | grep -c . || true)
if ((count != 1)); then
  echo "expected one running copy after two launch frames, found $count: $copies" >&2
  exit 1
fi
echo "two launch frames left one running copy"

# By hand, beside the running copy.
status=0
output=$("$program" 2>&1) || status=$?
if ((status != 0)) || [[ "$output" != *"Zelvora: already running for this user and display"* ]]; then
  echo "second start: exit status $status, output: $output" >&2
  exit 1
fi
echo "a second start says so and ends with status 0"
