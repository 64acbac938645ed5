#!/usr/bin/env bash
# A saved pin comes back as a real pin window. Under a private Xvfb with openbox, the demo desktop's
# Notes window pinned in the data folder (a 200 x 100 point region at the origin (100, 500), y up)
# is shown by `zelvora --demo` as a top-level window of that size at that place, painted with the
# Notes window's pixels; the pointer over it brings its toolbar; the close item of its right-click
# menu takes it away (3 s later, once the close can no longer be undone) and the engine forgets the
# pin; SIGTERM then ends the program with status 0.
#   saved-pin-session.sh PROGRAM
set -euo pipefail
program=$1
source "$(dirname "$0")/e2e-environment.sh"
trap end_session EXIT

mkdir -p "$PIN_DATA_DIR"
cat >"$PIN_DATA_DIR/pins.json" <<'PINS'
[
  {
    "content": {
      "capture": {
        "alert": {"off": {}},
        "autoHideSource": false,
        "followsContent": false,
        "refresh": "periodic",
        "source": {"appName": "Notes", "bundleID": "com.zelvora.demo.notes", "windowSize": [520.0, 380.0],
                   "windowTitle": "Shopping list"},
        "target": {"fixedRegion": {"_0": [[20.0, 60.0], [200.0, 100.0]]}}
      },
      "kind": "capture"
    },
    "createdAt": 0.0,
    "display": {"clickThrough": false, "keepOnTop": true, "opacity": 1.0, "origin": [100.0, 500.0], "zoom": 1.0},
    "id": {"rawValue": "6A068BEB-8196-4153-8CCC-ED3B53F680CA"},
    "title": "Shopping",
    "version": 2
  }
]
PINS

start_private_x_session

start_and_expect "Zelvora: demo mode (--demo): running on the simulated desktop" -u QT_QPA_PLATFORM "$program" --demo ||
  fail "$program did not start"
wait_for log_has "pin added 6A06 kind=capture" || fail "the saved pin got no window"
wait_for log_has "state 6A06 → live" || fail "the saved pin did not go live"

# The program's visible top-level window of the pin's size, as "x y" of its top-left corner.
pin_window_place() {
  local window geometry
  for window in $(xdotool search --onlyvisible --pid "$running" 2>/dev/null); do
    geometry=$(xwininfo -id "$window" 2>/dev/null)
    if grep -q 'Width: 200$' <<<"$geometry" && grep -q 'Height: 100$' <<<"$geometry"; then
      echo "$(sed -n 's/.*Absolute upper-left X: *\(-*[0-9]*\).*/\1/p' <<<"$geometry")" \
        "$(sed -n 's/.*Absolute upper-left Y: *\(-*[0-9]*\).*/\1/p' <<<"$geometry")"
      return 0
    fi
  done
  return 1
}
pin_window_shown() { place=$(pin_window_place); }
wait_for pin_window_shown || fail "no 200 x 100 window of the program is shown"
# The origin (100, 500) with y up on an 800 pixel high screen: 300 pixels from the top.
[[ "$place" == "100 300" ]] || fail "the pin window's top-left is at $place, not at 100 300"
echo "the pin window is shown at its stored origin"

# Most sampled points of the shown window carry the Notes window's body colour (255, 249, 196), read
# from the screen with the system Python's GDK bindings.
painted() {
  /usr/bin/python3 - "$DISPLAY" <<'PY'
import sys
import gi
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk
display = Gdk.Display.open(sys.argv[1])
root = display.get_default_screen().get_root_window()
image = Gdk.pixbuf_get_from_window(root, 100, 300, 200, 100)
pixels, stride, channels = image.get_pixels(), image.get_rowstride(), image.get_n_channels()
points = [(x, y) for y in range(10, 100, 15) for x in range(10, 200, 15)]
body = sum(1 for x, y in points
           if all(abs(pixels[y * stride + x * channels + i] - c) <= 2 for i, c in enumerate((255, 249, 196))))
sys.exit(0 if body * 2 > len(points) else 1)
PY
}
wait_for painted || fail "the pin window does not show the Notes window's pixels"
echo "the pin window shows its source's pixels"

# The pointer over the pin brings its hover toolbar, a window of its own. The right-click menu is
# then the program's newest visible window; its last item, 12 px above its bottom edge, closes the
# pin. A click, unlike keys, does not depend on the menu having taken the keyboard yet.
visible_windows() { xdotool search --onlyvisible --pid "$running" 2>/dev/null | sort; }
shown_before=$(visible_windows)
xdotool mousemove 200 350
toolbar_window() { [[ -n "$(comm -13 <(echo "$shown_before") <(visible_windows))" ]]; }
wait_for toolbar_window || fail "the pointer over the pin did not bring its toolbar"
echo "the pointer over the pin brings its toolbar"
shown_before=$(visible_windows)
xdotool click 3
menu_window() { menu=$(comm -13 <(echo "$shown_before") <(visible_windows) | tail -n 1) && [[ -n "$menu" ]]; }
wait_for menu_window || fail "the pin's right-click menu did not open"
height=$(xdotool getwindowgeometry "$menu" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
xdotool mousemove --window "$menu" 40 $((height - 12)) click 1
wait_for log_has "pin closed 6A06" || fail "closing from the pin's menu did not close the pin"
pin_window_gone() { ! pin_window_place >/dev/null; }
wait_for pin_window_gone || fail "the closed pin's window is still shown"
echo "the pin closed from its menu"

kill -s TERM "$running"
status=0
wait "$running" || status=$?
running=
((status == 0)) || fail "SIGTERM: exit status $status"
echo "SIGTERM: clean exit"
