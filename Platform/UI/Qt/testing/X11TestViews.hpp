// What the toolkit's X11 tests show and look up: a view filled with one colour, the native window a
// model window has on the X server now, whether Qt lets input through it, the window of the tray
// icon, and a counter of the presses a widget receives. Test thread only.
#pragma once

#include <QApplication>
#include <QEvent>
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

// Whether the window lets the mouse through now (an empty X input shape; the window stays mapped).
inline bool isTransparentForInput(QtTestUi& ui, const Window& window) {
  return ui.host(window).windowHandle()->flags().testFlag(Qt::WindowTransparentForInput);
}

// Counts the presses a widget receives, as an event filter installed on it. A press soon after one
// at the same place, even over another window, comes as a double click.
class PressCounter final : public QObject {
 public:
  int presses = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) ++presses;
    return false;
  }
};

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
