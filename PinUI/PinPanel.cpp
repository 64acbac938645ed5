#include "PinUI/PinPanel.hpp"

namespace zelvora {

ui::WindowStyle PinPanel::style() { return ui::WindowStyle{.nonActivating = true, .keyPolicy = ui::KeyPolicy::panel}; }

std::shared_ptr<ui::Window> PinPanel::make(ui::UiContext& ui, const std::shared_ptr<ui::View>& contentView) {
  auto panel = ui.windows().makeWindow(contentView->frame(), style());
  panel->setContentView(contentView);
  panel->setLevel(ui::WindowLevel::floating);
  panel->setOpaque(false);
  panel->setBackgroundColor(ui::Color::clear());
  panel->setHasShadow(true);
  panel->setCollectionBehavior(ui::CollectionBehavior::canJoinAllSpaces | ui::CollectionBehavior::fullScreenAuxiliary);
  return panel;
}

}  // namespace zelvora
