// SelectionOverlayWindow: the picker's transparent overlay over one screen: a borderless,
// non-activating panel at the screen-saver level on every space, click-through, without shadow and
// left out of screen captures, whose content is the screen's SelectionOverlayView. Closing it does
// not release it; its owner drops it. Main actor only.
#pragma once

#include <memory>

#include "PinUI/SelectionOverlayView.hpp"

namespace zelvora {

class SelectionOverlayWindow {
 public:
  SelectionOverlayWindow(ui::UiContext& ui, const L10n& l10n, const ui::Screen& screen);

  const std::shared_ptr<ui::Window>& panel() const { return panel_; }
  const std::shared_ptr<SelectionOverlayView>& overlay() const { return overlay_; }

 private:
  std::shared_ptr<SelectionOverlayView> overlay_;
  std::shared_ptr<ui::Window> panel_;
};

// The panel settings the overlay and the hint bar share: screen-saver level, the overlay collection
// behaviour, see-through, click-through and excluded from captures.
void makePickerPanel(ui::Window& panel);

}  // namespace zelvora
