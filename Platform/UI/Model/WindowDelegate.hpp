// WindowDelegate: what a window tells its owner. A window holds its delegate weakly and never calls
// it once the window is closed or dropped. Main actor only.
#pragma once

#include "Platform/Geometry/Rect.hpp"

namespace zelvora::ui {

class Window;

class WindowDelegate {
 public:
  virtual ~WindowDelegate() = default;

  virtual void windowWillClose(Window&) {}
  virtual void windowDidBecomeKey(Window&) {}
  virtual void windowDidResignKey(Window&) {}
  // The window's origin changed (set directly, or at the end of an animation).
  virtual void windowDidMove(Window&) {}
  // The window's size changed (set directly, or at the end of an animation).
  virtual void windowDidResize(Window&) {}
  // The window went into the dock of minimised windows, or came back from it.
  virtual void windowDidMiniaturize(Window&) {}
  virtual void windowDidDeminiaturize(Window&) {}
  // Asked before zoom() changes the frame to `proposedFrame`; false keeps the frame.
  virtual bool windowShouldZoom(Window&, const Rect& /*proposedFrame*/) { return true; }
  virtual void windowDidChangeOcclusionState(Window&) {}
};

}  // namespace zelvora::ui
