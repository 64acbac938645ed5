// X11ClientWindows: what the X server and the window manager say about the client windows of the
// desktop: their stacking order and, per window, its place, owner, title, type and state. Every
// window's requests are sent before any reply is read, so a list of many windows costs a few
// waits, not one per property. A window that goes away in between is left out. Any thread.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Platform/Desktop/x11/X11Atoms.hpp"
#include "Platform/Desktop/x11/X11Connection.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora::desktop::x11 {

// The kinds of window the layer table tells apart (from _NET_WM_WINDOW_TYPE).
enum class WindowKind { normal, dialog, desktop, dock, menu, tooltip, notification, splash };

struct ClientWindow {
  xcb_window_t id = XCB_WINDOW_NONE;
  // The client area in root coordinates (the frame's position plus the client's offset in it).
  Rect rootBounds;
  // The owner: the X server's record of the client (XRes), else a local _NET_WM_PID.
  std::optional<std::int32_t> pid;
  std::optional<std::string> title;
  // WM_CLASS: the instance and the class name.
  std::optional<std::string> instanceName;
  std::optional<std::string> className;
  bool isViewable = false;
  // Minimised: _NET_WM_STATE_HIDDEN or the ICCCM iconic state.
  bool isHidden = false;
  // On the current desktop, or sticky, or on no desktop in particular.
  bool isOnCurrentDesktop = true;
  bool isAbove = false;
  bool isBelow = false;
  WindowKind kind = WindowKind::normal;
  // _NET_WM_WINDOW_OPACITY as 0...1; 1 when unset.
  double opacity = 1;
  // Marked _ZELVORA_SHARING_NONE: a window that asks to stay out of screen capture.
  bool isSharingNone = false;

  bool isOnScreen() const { return isViewable && !isHidden && isOnCurrentDesktop; }
};

class X11ClientWindows {
 public:
  X11ClientWindows(const X11Connection& connection, const X11Atoms& atoms);

  // Every client window, front to back: _NET_CLIENT_LIST_STACKING; without it _NET_CLIENT_LIST
  // in the root's stacking order; without a window manager the root's own mapped children.
  // Nothing when the server does not answer.
  std::optional<std::vector<xcb_window_t>> frontToBack() const;
  // The descriptions of these windows, in order; a window that is gone has none.
  std::vector<std::optional<ClientWindow>> describe(std::span<const xcb_window_t> windows) const;
  std::optional<ClientWindow> describe(xcb_window_t window) const;

  // The child of the root that holds each window (its window manager frame, or itself), in order;
  // nothing for a window that is gone. The walk up asks for every window's parent at once, a level
  // at a time: it waits as many times as frames are deep, not once per window and level.
  std::vector<std::optional<xcb_window_t>> topLevels(std::span<const xcb_window_t> windows) const;
  // The window manager announces itself (_NET_SUPPORTING_WM_CHECK).
  bool hasWindowManager() const;
  std::optional<xcb_window_t> activeWindow() const;

 private:
  std::optional<std::vector<xcb_window_t>> stackedByRoot(std::span<const xcb_window_t> clients) const;
  std::optional<std::vector<xcb_window_t>> rootChildrenFrontToBack() const;

  const X11Connection& connection_;
  const X11Atoms& atoms_;
  std::string hostName_;
};

}  // namespace zelvora::desktop::x11
