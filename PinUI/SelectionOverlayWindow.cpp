#include "PinUI/SelectionOverlayWindow.hpp"

namespace zelvora {

using namespace ui;

void makePickerPanel(Window& panel) {
  panel.setLevel(WindowLevel::screenSaver);
  panel.setCollectionBehavior(CollectionBehavior::overlay);
  panel.setOpaque(false);
  panel.setBackgroundColor(Color::clear());
  panel.setIgnoresMouseEvents(true);
  panel.setSharingType(SharingType::none);
}

SelectionOverlayWindow::SelectionOverlayWindow(UiContext& ui, const L10n& l10n, const Screen& screen) {
  const Rect& frame = screen.frame;
  overlay_ = std::make_shared<SelectionOverlayView>(ui, l10n, Rect{0, 0, frame.width(), frame.height()}, frame);
  WindowStyle style;
  style.nonActivating = true;
  style.keyPolicy = KeyPolicy::never;  // a borderless panel never becomes key
  panel_ = ui.windows().makeWindow(frame, style);
  panel_->setContentView(overlay_);
  panel_->setReleasedWhenClosed(false);
  makePickerPanel(*panel_);
  panel_->setHasShadow(false);
  panel_->setFrame(frame);
}

}  // namespace zelvora
