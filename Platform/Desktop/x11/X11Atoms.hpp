// X11Atoms: the atoms the backend names (EWMH and ICCCM properties, window types and states),
// interned once when the backend opens. Immutable afterwards; any thread.
#pragma once

#include <xcb/xcb.h>

#include "Platform/Desktop/x11/X11Connection.hpp"

namespace zelvora::desktop::x11 {

#define ZELVORA_X11_ATOMS(X)                                                                                   \
  X(UTF8_STRING) X(WM_STATE) X(WM_CHANGE_STATE) X(WM_CLIENT_MACHINE) X(EDID) X(_NET_SUPPORTING_WM_CHECK)      \
  X(_NET_CLIENT_LIST) X(_NET_CLIENT_LIST_STACKING) X(_NET_ACTIVE_WINDOW) X(_NET_CURRENT_DESKTOP)               \
  X(_NET_WORKAREA) X(_NET_WM_NAME) X(_NET_WM_PID) X(_NET_WM_DESKTOP) X(_NET_WM_STATE) X(_NET_WM_STATE_HIDDEN)  \
  X(_NET_WM_STATE_ABOVE) X(_NET_WM_STATE_BELOW) X(_NET_WM_STATE_STICKY) X(_NET_WM_WINDOW_TYPE)                 \
  X(_NET_WM_WINDOW_TYPE_DESKTOP) X(_NET_WM_WINDOW_TYPE_DOCK) X(_NET_WM_WINDOW_TYPE_NOTIFICATION)                \
  X(_NET_WM_WINDOW_TYPE_DIALOG) X(_NET_WM_WINDOW_TYPE_NORMAL) X(_NET_WM_WINDOW_TYPE_TOOLTIP)                   \
  X(_NET_WM_WINDOW_TYPE_POPUP_MENU) X(_NET_WM_WINDOW_TYPE_DROPDOWN_MENU) X(_NET_WM_WINDOW_TYPE_SPLASH)          \
  X(_NET_WM_WINDOW_OPACITY) X(_NET_MOVERESIZE_WINDOW) X(_NET_RESTACK_WINDOW) X(_NET_FRAME_EXTENTS) \
  X(_ZELVORA_SHARING_NONE)

struct X11Atoms {
#define ZELVORA_X11_ATOM_FIELD(name) xcb_atom_t name = XCB_ATOM_NONE;
  ZELVORA_X11_ATOMS(ZELVORA_X11_ATOM_FIELD)
#undef ZELVORA_X11_ATOM_FIELD

  // Interns every atom in one round of requests; an atom the server refused stays XCB_ATOM_NONE.
  static X11Atoms intern(const X11Connection& connection);
};

}  // namespace zelvora::desktop::x11
