// What the toolkit's X11 tests show and look up: a view filled with one colour, the native window a
// model window has on the X server now, and the window of the tray icon. Test thread only.
#pragma once

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <memory>

#include <xcb/xcb.h>

#include "Platform/UI/Model/Layer.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"

namespace zelvora::ui::qt::testing {

// The native window as it is now (Qt may make it anew before the first showing).
inline xcb_window_t xid(QtTestUi& ui, const Window& window) {
  return static_cast<xcb_window_t>(ui.host(window).windowHandle()->winId());
}

// The window of the application's tray icon as it is now (the tray host may have it made anew);
// none while there is no tray icon.
inline xcb_window_t trayIconWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->inherits("QSystemTrayIconSys")) return static_cast<xcb_window_t>(widget->winId());
  }
  return xcb_window_t{XCB_WINDOW_NONE};
}

// A view of `size` whose layer is filled with `colour`.
inline std::shared_ptr<View> filledView(QtTestUi& ui, Size size, Color colour) {
  auto view = std::make_shared<View>(Rect{0, 0, size.width, size.height});
  auto layer = Layer::make(ui.context->compositor());
  layer->setFrame({0, 0, size.width, size.height});
  layer->update([colour](LayerState& s) { s.backgroundColor = colour; });
  view->setLayer(layer);
  return view;
}

}  // namespace zelvora::ui::qt::testing
