// DragStripView: the strip at the top edge of a web pin by which the window is dragged. It shows
// an open hand over its bounds, opens the pin's card menu on a right click and carries a small pill
// that shows while the pin is hovered. Made in code only. Main actor only.
#pragma once

#include <functional>
#include <memory>

#include "Platform/UI/Model/Layer.hpp"
#include "Platform/UI/Model/Menu.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Model/View.hpp"

namespace zelvora {

class DragStripView final : public ui::View {
  struct MadeByMake {};

 public:
  static std::shared_ptr<DragStripView> make(ui::UiContext& ui);
  DragStripView(ui::UiContext& ui, MadeByMake);

  bool isHovered = false;
  std::function<std::shared_ptr<ui::Menu>()> contextMenuProvider;

  const std::shared_ptr<ui::Layer>& pillLayer() const { return pillLayer_; }

  // The pill centred in the bounds: as wide as the bounds less 16, within 20 to 48 points.
  void layout() override;
  std::shared_ptr<ui::Menu> menuForEvent(const ui::Event&) override;

 private:
  ui::UiContext& ui_;
  std::shared_ptr<ui::Layer> pillLayer_;
};

}  // namespace zelvora
