// X11Probe: reads back what the X server and the window manager made of our windows (window types,
// states, override-redirect, input hints, the active window, the stacking list, geometry, shapes,
// depths), the screen's pixels and the clipboard, on a connection of its own, as another
// application would; it sends XTest input, colours the root, shows windows of its own and can
// stand in for a compositing manager. Test thread only.
#pragma once

#include <xcb/xcb.h>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <array>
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
  // Moves the pointer to (x, y) and holds a button down (1 left, 2 middle, 3 right); releases it.
  void press(int x, int y, std::uint8_t button);
  void release(std::uint8_t button);
  void moveTo(int x, int y);
  // Holds down or lets go of the key that gives `keysym` (0xffe9 the left Alt key); false when no
  // key of the keyboard map gives it.
  bool pressKey(std::uint32_t keysym);
  bool releaseKey(std::uint32_t keysym);

  // What the screen shows in `area` (root coordinates), as it shows it.
  QImage screen(const QRect& area);
  QColor screenPixel(int x, int y) { return QColor(screen(QRect(x, y, 1, 1)).pixel(0, 0)); }
  // Paints the root's background in `colour`, so that the screen shows it where no window covers it.
  void setRootColour(QColor colour);
  // A window of this connection's own (another application's, to our windows), filled with
  // `colour` and shown without a window manager.
  xcb_window_t showWindow(const QRect& area, QColor colour);
  void destroyWindow(xcb_window_t window);
  // Whether a bounding shape cuts the window, and the depth of its pixels.
  bool isBoundingShaped(xcb_window_t window);
  int depth(xcb_window_t window);
  // Owns _NET_WM_CM_S0 as a compositing manager would, until released.
  void claimCompositorSelection();
  void releaseCompositorSelection();
  // The clipboard's contents as `target` ("UTF8_STRING", "text/uri-list", "image/png"), asked for
  // the way another application asks; runs Qt's events meanwhile so that we can answer. None when
  // the owner refuses or does not answer in time.
  std::optional<QByteArray> clipboard(const std::string& target);
  // The decoration the window manager puts around a client window (_NET_FRAME_EXTENTS: left,
  // right, top, bottom); none before it has set them.
  std::optional<std::array<std::uint32_t, 4>> frameExtents(xcb_window_t window);
  // The values of a 32-bit property of `type` on the window; empty when it is not set.
  std::vector<std::uint32_t> cardinals(xcb_window_t window, const std::string& property, xcb_atom_t type);

 private:
  xcb_atom_t atom(const std::string& name);
  std::string atomName(xcb_atom_t atom);

  xcb_window_t helperWindow();
  std::optional<xcb_keycode_t> keycodeOf(std::uint32_t keysym);
  bool fakeKey(std::uint8_t type, std::uint32_t keysym);

  xcb_connection_t* connection_;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  xcb_window_t helper_ = XCB_WINDOW_NONE;
};

// Runs Qt's events until `condition` holds, re-checking every few milliseconds; false after
// `limitMs` (a real server answers in far less).
bool waitUntil(const std::function<bool()>& condition, int limitMs = 20000);

}  // namespace zelvora::ui::qt::testing
