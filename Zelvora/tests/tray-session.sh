#!/usr/bin/env bash
# The program end to end as a user meets it. Under a private Xvfb with openbox and trayer: its tray
# icon embeds in the tray and opens its menu, pin.log holds the desktop line and the launch line,
# Tessarine connects to its bridge socket, and SIGTERM ends it within 3 s with status 0; choosing
# the menu's quit item ends it the same way. Without a display it runs offscreen on the simulated
# desktop and ends the same way.
#   tray-session.sh PROGRAM TESSARINE x11|offscreen
set -euo pipefail
program=$1
tessarine=$2
mode=${3:-x11}
source "$(dirname "$0")/e2e-environment.sh"
# The test's Tessarine is started by no browser.
export PIN_BRIDGE_ALLOW_ANY_PEER=1
trap end_session EXIT

start_program() {
  start_and_expect "$1" -u QT_QPA_PLATFORM "$program" || fail "$program did not start"
}

# Waits for the program to end after `action`, within 3 s and with status 0.
expect_end_within_3s() {
  local what=$1
  shift
  local begun
  begun=$(date +%s%N)
  "$@"
  # Bounded, so that a program that does not end fails the test instead of hanging it.
  local state
  while state=$(sed -n 's/^State:[[:space:]]*\([A-Z]\).*/\1/p' "/proc/$running/status" 2>/dev/null) && [[ "$state" != Z ]]; do
    (($(date +%s%N) - begun < 10000000000)) || fail "$what: still running after 10 s"
    sleep 0.05
  done
  local status=0
  wait "$running" || status=$?
  local took=$((($(date +%s%N) - begun) / 1000000))
  running=
  ((status == 0)) || fail "$what: exit status $status"
  ((took <= 3000)) || fail "$what: ended after $took ms"
  echo "$what: clean exit after $took ms"
}

# The launch's two lines in pin.log, once the launch ran.
expect_launch_lines() {
  local desktop_line=$1
  wait_for log_has "launch: version=" || fail "no launch line in pin.log"
  log_has "$desktop_line" || fail "no desktop line \"$desktop_line\" in pin.log"
  grep -qE -- "launch: version=[0-9.]+ \([0-9]+\) lite=false takeOverHiding=(true|false) keepCoveredDrawing=(true|false) screenRecording=(true|false) accessibility=(true|false)$" "$log" ||
    fail "launch line not in its form"
}

# Tessarine, as a browser would start it, says hello; the program logs the connection.
expect_bridge_connection() {
  local hello='{"type":"hello","extensionVersion":"9.9.9","profileID":"E2E","capabilities":[]}'
  mkfifo "$private_home/host-input"
  "$tessarine" chrome-extension://e2e/ <"$private_home/host-input" >/dev/null 2>&1 &
  helpers="$helpers $!"
  # Kept open until the script ends: the host's input stays open, so its link stays up.
  exec {host_input}>"$private_home/host-input"
  python3 -c 'import struct, sys; m = sys.argv[1].encode(); sys.stdout.buffer.write(struct.pack("<I", len(m)) + m)' \
    "$hello" >&"$host_input"
  wait_for log_has "extension connected v9.9.9 profile=E2E" || fail "Tessarine did not reach the bridge"
  echo "Tessarine connected to the bridge"
}

# The program's window that is mapped inside another client (the tray), not a top-level one.
tray_icon() {
  local window parent
  for window in $(xdotool search --onlyvisible --pid "$running" 2>/dev/null); do
    parent=$(xwininfo -id "$window" -children 2>/dev/null | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    if [[ -n "$parent" && "$((parent))" != "$((root))" ]] && ! xwininfo -id "$parent" 2>/dev/null | grep -q '(the root window)'; then
      echo "$window"
      return 0
    fi
  done
  return 1
}
icon_embedded() { icon=$(tray_icon); }
visible_windows() { xdotool search --onlyvisible --pid "$running" 2>/dev/null | wc -l; }
menu_open() { (($(visible_windows) > 1)); }

open_tray_menu() {
  wait_for icon_embedded || fail "the tray icon did not embed in the tray"
  echo "tray icon embedded"
  xdotool mousemove --window "$icon" 10 10 click 1
  wait_for menu_open || fail "the tray menu did not open"
  echo "tray menu opened"
}

if [[ "$mode" == offscreen ]]; then
  unset DISPLAY
  offscreen="Zelvora: no display reachable, running offscreen on the simulated desktop"
  start_program "$offscreen"
  expect_launch_lines "$offscreen"
  expect_bridge_connection
  expect_end_within_3s "SIGTERM offscreen" kill -s TERM "$running"
  exit 0
fi

# A private X server with openbox and a tray.
start_private_x_session
root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
trayer --edge top --align left --widthtype pixel --width 100 >/dev/null 2>&1 &
helpers="$helpers $!"
tray_ready() { xwininfo -root -tree | grep -q '("panel" "trayer")'; }
wait_for tray_ready || fail "trayer did not start"

start_program "Zelvora: running on the X11 desktop of $DISPLAY"
expect_launch_lines "Zelvora: running on the X11 desktop of $DISPLAY"
open_tray_menu
xdotool key Escape
expect_bridge_connection
expect_end_within_3s "SIGTERM under X11" kill -s TERM "$running"

# The menu's last item quits.
start_program "Zelvora: running on the X11 desktop of $DISPLAY"
open_tray_menu
# The menu is the program's other visible window; its last item lies 12 px above its bottom edge.
# A click, unlike keys, does not depend on the menu having taken the keyboard yet.
menu_window() {
  local window
  for window in $(xdotool search --onlyvisible --pid "$running" 2>/dev/null); do
    [[ "$window" != "$icon" ]] && echo "$window" && return 0
  done
  return 1
}
choose_quit() {
  local menu height
  menu=$(menu_window) || fail "the tray menu went away"
  height=$(xdotool getwindowgeometry "$menu" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
  xdotool mousemove --window "$menu" 40 $((height - 12)) click 1
}
expect_end_within_3s "menu quit" choose_quit
