// The X11 window state that the toolkit does not set reliably: _NET_WM_DESKTOP 0xFFFFFFFF for a
// window on every desktop, our own _ZELVORA_SHARING_NONE, which our screen capture honours to leave
// the window out (other tools do not know it), and an empty input shape for a window that ignores
// the mouse, so clicks fall through to what lies below while it stays mapped; and, for windows
// that are not opaque, the bounding shape that leaves their transparent parts out while no
// compositing manager runs (without one an X server shows them black). Does nothing off X11.
// GUI thread.
#pragma once

#include <QRegion>
#include <QWindow>
#include <cstdint>
#include <optional>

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
// True when a compositing manager owns _NET_WM_CM_S<n> of the window's screen (false off X11).
bool compositingManagerRuns(QWindow& window);
// The window's bounding shape in its own pixels: only `region` shows (nothing, when it is empty);
// none gives the whole window back.
void setBoundingShape(QWindow& window, const std::optional<QRegion>& region);
// The pointer buttons held now, as the X server knows them (presses over other applications'
// windows included): the core button mask of xcb_query_pointer; none off X11.
std::optional<std::uint16_t> x11PointerButtonMask();

}  // namespace zelvora::ui::qt
