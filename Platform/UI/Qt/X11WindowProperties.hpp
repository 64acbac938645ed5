// The X11 window state that the toolkit does not set reliably: _NET_WM_DESKTOP 0xFFFFFFFF for a
// window on every desktop, our own _ZELVORA_SHARING_NONE, which our screen capture honours to leave
// the window out (other tools do not know it), and an empty input shape for a window that ignores
// the mouse, so clicks fall through to what lies below while it stays mapped. Does nothing off X11.
// GUI thread.
#pragma once

#include <QWindow>

namespace zelvora::ui::qt {

struct X11WindowState {
  bool allSpaces = false;
  bool sharingNone = false;
  bool ignoresMouse = false;
};

// The name of the capture-exclusion property.
inline constexpr const char* kSharingNoneProperty = "_ZELVORA_SHARING_NONE";

void setX11WindowProperties(QWindow& window, const X11WindowState& state);
// True when the application runs on an X server (the xcb platform).
bool isOnX11();

}  // namespace zelvora::ui::qt
