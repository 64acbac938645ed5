// PinStatusBadge: the tiny borderless panel on the top-left corner of a pin window that shows the
// pin's status dot, or a snowflake while the pin is frozen. It ignores the mouse, never activates
// the application and follows its pin as a child window. Its owner sets the look (isFrozen, which
// of the dot and the frozen badge shows, the dot's state) and gives it the pin's sharing type;
// sync() places, shows or hides it. Main actor only.
#pragma once

#include <memory>

#include "PinUI/L10n.hpp"
#include "PinUI/PinStatusDotLayer.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

class PinStatusBadge {
 public:
  PinStatusBadge(ui::UiContext& ui, const L10n& l10n);

  const std::shared_ptr<ui::Window>& panel() const { return panel_; }
  // The ringed status dot; its owner colours it and lets it pulse.
  const std::shared_ptr<PinStatusDotLayer>& dot() const { return dot_; }
  const std::shared_ptr<ui::View>& frozenBadge() const { return frozenBadge_; }
  const std::shared_ptr<ui::View>& frozenIcon() const { return frozenIcon_; }
  bool isFrozen = false;

  // For a visible pin window: centred on its top-left corner, at its alpha, a child window above it,
  // ordered front. For a hidden one: detached and ordered out.
  void sync(const std::shared_ptr<ui::Window>& window);

 private:
  std::shared_ptr<ui::Window> panel_;
  std::shared_ptr<PinStatusDotLayer> dot_;
  std::shared_ptr<ui::View> frozenBadge_;
  std::shared_ptr<ui::View> frozenIcon_;
};

}  // namespace zelvora
