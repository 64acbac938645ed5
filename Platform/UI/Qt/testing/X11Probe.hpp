// X11Probe: reads back what the X server and the window manager made of our windows (window types,
// states, override-redirect, input hints, the active window, the stacking list, geometry) on a
// connection of its own, and sends XTest clicks. Test thread only.
#pragma once

#include <xcb/xcb.h>

#include <QRect>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelvora::ui::qt::testing {

class X11Probe {
 public:
  explicit X11Probe(const std::string& display);
  ~X11Probe();
  X11Probe(const X11Probe&) = delete;
  X11Probe& operator=(const X11Probe&) = delete;

  std::vector<std::string> atomList(xcb_window_t window, const std::string& property);
  bool hasState(xcb_window_t window, const std::string& state) {
    const auto states = atomList(window, "_NET_WM_STATE");
    return std::find(states.begin(), states.end(), state) != states.end();
  }
  bool isOverrideRedirect(xcb_window_t window);
  bool isViewable(xcb_window_t window);
  // WM_HINTS' input field; none when the hint is not set.
  std::optional<bool> inputHint(xcb_window_t window);
  xcb_window_t activeWindow();
  std::vector<xcb_window_t> stacking();
  std::vector<xcb_window_t> clientList();
  xcb_window_t parent(xcb_window_t window);
  // The child of the root that holds `window` (its window-manager frame when it is managed).
  xcb_window_t topLevelOf(xcb_window_t window);
  // The child of the root under the pointer.
  xcb_window_t topLevelUnderPointer();
  xcb_window_t root() const { return root_; }
  // The window's area in root coordinates.
  QRect geometry(xcb_window_t window);
  void click(int x, int y);

 private:
  xcb_atom_t atom(const std::string& name);
  std::string atomName(xcb_atom_t atom);
  std::vector<std::uint32_t> cardinals(xcb_window_t window, const std::string& property, xcb_atom_t type);

  xcb_connection_t* connection_;
  xcb_window_t root_ = XCB_WINDOW_NONE;
};

// Runs Qt's events until `condition` holds, re-checking every few milliseconds; false after
// `limitMs` (a real server answers in far less).
bool waitUntil(const std::function<bool()>& condition, int limitMs = 20000);

}  // namespace zelvora::ui::qt::testing
