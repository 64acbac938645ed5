// What the toolkit's X11 tests show and look up: a view filled with one colour, and the native
// window a model window has on the X server now. Test thread only.
#pragma once

#include <QWindow>
#include <memory>

#include <xcb/xcb.h>

#include "Platform/UI/Model/Layer.hpp"
#include "Platform/UI/Qt/tests/QtTestUi.hpp"

namespace zelvora::ui::qt::testing {

// The native window as it is now (Qt may make it anew before the first showing).
inline xcb_window_t xid(QtTestUi& ui, const Window& window) {
  return static_cast<xcb_window_t>(ui.host(window).windowHandle()->winId());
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
